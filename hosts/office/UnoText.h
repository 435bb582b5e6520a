// Text across the UNO boundary: the program's UTF-8 against the office's
// UTF-16 strings, and file URLs for local paths.
#pragma once

#include <rtl/ustring.hxx>

#include <filesystem>
#include <string>

namespace hosts::office {

rtl::OUString ToOUString(const std::string& text);
std::string ToUtf8(const rtl::OUString& text);
// A file URL for a local path, with the characters a URL cannot hold escaped.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace hosts::office
