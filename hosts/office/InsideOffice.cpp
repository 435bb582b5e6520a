/*
 * Turns a module's path into a job object that lives inside the office. The path becomes a file
 * URL, the office's shared-library loader activates a factory from it, and the factory makes the
 * job. A step that yields nothing ends in an empty reference, so the caller tests the result.
 */
#include "hosts/office/InsideOffice.h"

#include "hosts/office/UnoText.h"
#include "hosts/office/inside/PageJobArguments.h"

#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/loader/XImplementationLoader.hpp>

#include <system_error>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

PageJobRef LoadPageJob(const Reference<css::uno::XComponentContext>& office, const std::filesystem::path& module) {
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as no regular file
    // instead of throwing.
    if (module.empty() || !std::filesystem::is_regular_file(module, error)) return {};
    try {
        // The office's own loader of shared-library components, the one its
        // extensions are loaded by.
        const Reference<css::loader::XImplementationLoader> loader(
            office->getServiceManager()->createInstanceWithContext("com.sun.star.loader.SharedLibrary", office),
            UNO_QUERY);
        if (!loader.is()) return {};
        const Reference<css::lang::XSingleComponentFactory> factory(
            loader->activate(rtl::OUString::createFromAscii(inside::kImplementationName), {},
                             ToOUString(FileUrl(std::filesystem::absolute(module, error))), {}),
            UNO_QUERY);
        if (!factory.is()) return {};
        return PageJobRef(factory->createInstanceWithContext(office), UNO_QUERY);
    } catch (const css::uno::Exception&) {
        return {};
    }
}

}  // namespace hosts::office
