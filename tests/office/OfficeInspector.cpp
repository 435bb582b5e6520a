/*
 * Reads and changes a running office from the side, by reaching through the backend into its Impl.
 * Calls on a presentation share one path: Guard runs a lambda, Find turns the id into the
 * backend's record, and the UNO calls go to that record's document, frame or pages. Questions
 * about the office process go straight to office_, with no Guard and no presentation. The only
 * state here is the reference to the backend, which must outlive the inspector.
 */
#include "tests/office/OfficeInspector.h"

#include "hosts/office/OfficeBackendState.h"
#include "hosts/office/inside/PageJobArguments.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using hosts::PresentationId;

namespace {

PageRef Page(OfficeBackend::Impl::Presentation& p, int index) {
    const auto pages = p.pages.Pages();
    // Checked before getByIndex so that a bad index fails in the host's words. The message counts
    // from 1: index 3 of a three-page document reports page 4, and index -1 reports page 0.
    if (index < 0 || index >= pages->getCount()) throw Failure("Page " + std::to_string(index + 1) + " is not there");
    return PageRef(pages->getByIndex(index), UNO_QUERY_THROW);
}

}  // namespace

pid_t OfficeInspector::ProcessId() const {
    return backend_.impl_->office_->ProcessId();
}

std::string OfficeInspector::Profile() const {
    return backend_.impl_->office_->Profile().string();
}

std::vector<std::string> OfficeInspector::Sockets() const {
    std::vector<std::string> sockets;
    for (const auto& socket : backend_.impl_->office_->Sockets()) sockets.push_back(socket.string());
    return sockets;
}

int OfficeInspector::PageCount(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] { return static_cast<int>(impl.Find(presentation).pages.Pages()->getCount()); });
}

// A page without a solid fill gives nullopt, but a page that does not exist throws from Page(), so
// the two cannot be confused.
std::optional<std::int32_t> OfficeInspector::PageFillColor(PresentationId presentation, int page) {
    auto& impl = *backend_.impl_;
    return impl.Guard(
        [&] { return BackgroundColour(PropertiesRef(Page(impl.Find(presentation), page), UNO_QUERY_THROW)); });
}

std::vector<std::int32_t> OfficeInspector::TextColors(PresentationId presentation, int page, bool titles) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] { return TextColours(FindTextShapes(Page(impl.Find(presentation), page), titles)); });
}

bool OfficeInspector::WindowShown(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] {
        auto& p = impl.Find(presentation);
        if (!p.frame.is()) return false;
        // UNO_QUERY leaves the reference empty where UNO_QUERY_THROW would throw, so a frame
        // without a container window also counts as not shown.
        Reference<css::awt::XWindow2> window(p.frame->getContainerWindow(), UNO_QUERY);
        return window.is() && window->isVisible();
    });
}

int OfficeInspector::PageLayout(PresentationId presentation, int page) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] {
        Reference<css::beans::XPropertySet> properties(Page(impl.Find(presentation), page), UNO_QUERY_THROW);
        // The extraction below leaves its target alone when the property holds no value that fits
        // a sal_Int16, so -1 means that no layout number was read.
        sal_Int16 layout = -1;
        properties->getPropertyValue("Layout") >>= layout;
        return static_cast<int>(layout);
    });
}

std::string OfficeInspector::WindowTitle(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] {
        const auto& p = impl.Find(presentation);
        // Both arms must have one type for the conditional, hence the frame wrapped as XInterface.
        // The throwing query makes an object without XTitle a failure instead of an empty title.
        Reference<css::frame::XTitle> title(p.frame.is() ? Reference<css::uno::XInterface>(p.frame) : p.document,
                                            UNO_QUERY_THROW);
        return ToUtf8(title->getTitle());
    });
}

void OfficeInspector::CloseInOffice(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    impl.Guard([&] { impl.CloseDocument(impl.Find(presentation)); });
}

void OfficeInspector::DeletePageInOffice(PresentationId presentation, int page) {
    auto& impl = *backend_.impl_;
    impl.Guard([&] {
        auto& p = impl.Find(presentation);
        // remove() takes the page object, not its index, so Page() looks it up and checks the
        // range first. No OwnChange is held here, unlike in InsertPageAndFailAsTheHost.
        p.pages.Pages()->remove(Page(p, page));
    });
}

void OfficeInspector::InsertPageInOffice(PresentationId presentation, int page) {
    auto& impl = *backend_.impl_;
    // The index goes to the office as given, without the range check that Page() makes.
    impl.Guard([&] { impl.Find(presentation).pages.Pages()->insertNewByIndex(page); });
}

void OfficeInspector::InsertPageAndFailAsTheHost(PresentationId presentation, int page) {
    auto& impl = *backend_.impl_;
    impl.Guard([&] {
        auto& p = impl.Find(presentation);
        // Must be taken before the insertion and stay in scope: it is released only as the
        // exception below unwinds the lambda, when the new page is already in the document.
        // Nothing here takes that page out again.
        const PageMap::OwnChange own = p.pages.OwnChanges();
        p.pages.Pages()->insertNewByIndex(page);
        throw hosts::HostError(E_FAIL, "refused half-way");
    });
}

bool OfficeInspector::HasPageJob() const {
    return backend_.impl_->office_->PageJob().is();
}

// Needs a presentation whose first page has a title, and HasPageJob() to be true, since the job is
// called without asking.
void OfficeInspector::FailInThePageJob(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    impl.Guard([&] {
        auto& p = impl.Find(presentation);
        const TextShapes shapes = FindTextShapes(Page(p, 0), true);
        if (shapes.empty()) throw Failure("The first page has no title");
        // The title shapes go in under kPages, where the job expects pages; that is what makes the
        // change fail after the lock and the listener have been passed. The fill is 0x00RRGGBB, so
        // 0xFF0000 is red.
        const css::beans::NamedValue arguments[] = {
            inside::Argument(inside::kOperation, css::uno::Any(rtl::OUString::createFromAscii(inside::kColours))),
            inside::Argument(inside::kDocument,
                             css::uno::Any(Reference<css::frame::XModel>(p.document, UNO_QUERY_THROW))),
            inside::Argument(inside::kLock, css::uno::Any(true)),
            inside::Argument(inside::kListener, css::uno::Any(p.watch.ChangeListener())),
            inside::Argument(inside::kPages,
                             css::uno::Any(PropertiesList(shapes.data(), static_cast<sal_Int32>(shapes.size())))),
            inside::Argument(inside::kFill, css::uno::Any(sal_Int32(0xFF0000))),
        };
        impl.office_->PageJob()->execute(css::uno::Sequence<css::beans::NamedValue>(arguments, std::size(arguments)));
    });
}

std::uint64_t OfficeInspector::MessagesSent() const {
    return backend_.impl_->office_->MessagesSent();
}

bool OfficeInspector::HasView(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] {
        // The query throws when the document is not a model, so false means only that the model
        // has no current controller.
        return Reference<css::frame::XModel>(impl.Find(presentation).document, UNO_QUERY_THROW)
            ->getCurrentController()
            .is();
    });
}

bool OfficeInspector::ControllersLocked(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    return impl.Guard([&] {
        // The UNO call returns sal_Bool, an unsigned char; the cast makes the lambda's result a
        // real bool.
        return static_cast<bool>(
            Reference<css::frame::XModel>(impl.Find(presentation).document, UNO_QUERY_THROW)->hasControllersLocked());
    });
}

std::size_t OfficeInspector::PageMapRebuilds(PresentationId presentation) {
    auto& impl = *backend_.impl_;
    // This count comes from the backend's own page map, not from the office.
    return impl.Guard([&] { return impl.Find(presentation).pages.Rebuilds(); });
}

void OfficeInspector::OpenUsersDocument() {
    auto& impl = *backend_.impl_;
    impl.Guard([&] {
        Reference<css::frame::XComponentLoader> loader(impl.office_->Desktop(), UNO_QUERY_THROW);
        // The factory URL makes a new, empty Impress document, and _blank gives it a frame of its
        // own. With no load arguments it is not hidden. No PresentationId comes of it, so the
        // other members here cannot address it.
        const auto document = loader->loadComponentFromURL("private:factory/simpress", "_blank", 0, {});
        // Marks the document as having unsaved changes without editing it. The throwing query also
        // turns an empty result of the load into a failure.
        Reference<css::util::XModifiable>(document, UNO_QUERY_THROW)->setModified(true);
    });
}

}  // namespace hosts::office
