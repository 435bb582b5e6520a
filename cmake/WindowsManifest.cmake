# slideremote_embed_manifest(<target>)
# Embeds packaging/windows/slideremote.manifest.in, filled in with the target's
# name and the project's version, as the executable's application manifest
# (resource 1 of type RT_MANIFEST, 24), through a resource script of its own.
set(SLIDEREMOTE_MANIFEST_SOURCE ${PROJECT_SOURCE_DIR}/packaging/windows/slideremote.manifest.in)

function(slideremote_embed_manifest target)
  set(SLIDEREMOTE_MANIFEST_NAME ${target})
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest.rc)
  configure_file(${SLIDEREMOTE_MANIFEST_SOURCE} ${manifest} @ONLY)
  file(WRITE ${script}.in "1 24 \"${manifest}\"\n")
  configure_file(${script}.in ${script} COPYONLY)
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${target} PRIVATE ${script})
endfunction()
