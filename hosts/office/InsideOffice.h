// The page job (hosts/office/inside) loaded into the office the host
// started, so that a change to many pages and shapes is one call into the
// office rather than one for each. Where it cannot be loaded (its module is
// not there, the office refuses it) the host makes each call itself: the
// same work (PageWork), only slower.
#pragma once

#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <filesystem>

namespace hosts::office {

using PageJobRef = com::sun::star::uno::Reference<com::sun::star::task::XJob>;

// The page job of the module at module, made in the office of context;
// empty when there is none. Throws nothing.
PageJobRef LoadPageJob(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office,
                       const std::filesystem::path& module);

}  // namespace hosts::office
