// The members of the office host, each answered from the office's documents.
#include "hosts/office/OfficeBackend.h"

#include "hosts/office/OfficeBackendState.h"
#include "hosts/office/OfficeInstallation.h"
#include "hosts/office/OfficeProfile.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using hosts::HostError;
using hosts::PresentationId;
using hosts::SchemeEntry;
using hosts::SlideId;

// ---- The backend's state -------------------------------------------------------

namespace {

// Set once the process has begun to end (exit, or main returned): from then
// on the office's libraries may already have ended, and a backend still held
// (by a static of the program, which this module's statics outlive) may call
// nothing of theirs, not even to let go of a reference.
std::atomic<bool> processEnding{false};
struct EndOfProcess {
    ~EndOfProcess() { processEnding = true; }
} endOfProcess;

// What a backend held at the end of the process: kept, never let go.
struct KeptAtEnd {
    std::vector<OfficeBackend::Impl::Presentation> presentations;
    std::unique_ptr<OfficeConnection> office;
    KeptAtEnd* next = nullptr;
};
// The head of the list is a plain pointer, which has no destructor, so the nodes and the
// references in them outlive the statics.
KeptAtEnd* keptAtEnd = nullptr;

}  // namespace

OfficeBackend::Impl::Impl(const OfficeOptions& options) : standardScheme_(options.standardScheme), wait_(options.wait) {
    // Without a pinned option, one of the two variables is enough for windows. It only has to
    // exist: a DISPLAY set to an empty text still counts as a display.
    const bool headless =
        options.headless.value_or(std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
    office_ = std::make_unique<OfficeConnection>(
        options.program.empty() ? OfficeProgramFile("soffice") : options.program,
        options.profilesDir.empty() ? DefaultProfilesDir() : std::filesystem::path(options.profilesDir), headless,
        options.startTimeout);
    // A module that cannot be loaded is no failure here, as LoadPageJob then returns an empty
    // reference. Only a wait given up makes Call return false; the constructor then throws, so
    // ~Impl does not run and just the members already built are destroyed.
    if (!options.pageJobModule.empty() &&
        !office_->Call([&] { office_->SetPageJob(LoadPageJob(office_->Context(), options.pageJobModule)); }, wait_))
        throw Cancelled();
}

// There are three ways out. At the end of the process everything that holds an office reference is
// put aside unreleased; after a quit or a loss only the host's side is cleared; otherwise the
// office is shut down or, when its user has seen it, left running with its views going on.
OfficeBackend::Impl::~Impl() {
    // A shown office stays for its user; one never shown, or headless, could
    // not be reached by anyone any more.
    const bool usersOwn = everShown_ && !office_->Headless();
    if (processEnding) {
        office_->Calls().DropLater();
        if (!usersOwn && !quit_) office_->Kill();
        // Moving both out leaves the members with nothing to release when they are destroyed after
        // this body. The old head becomes the new node's next, so several backends that end this
        // late are all kept.
        keptAtEnd = new KeptAtEnd{std::move(presentations_), std::move(office_), keptAtEnd};
        return;
    }
    if (gone_ && office_->Abandoned() && !usersOwn) office_->Kill();
    if (quit_ || gone_) {
        for (Presentation& p : presentations_) p.pages.ForgetViews();
        return;
    }
    try {
        // A shown office stays for its user; one never shown, or headless,
        // could not be reached by anyone any more.
        if (!everShown_ || office_->Headless()) {
            Shutdown();
        } else {
            LetViewsGoOn();
        }
    } catch (...) {
        // A destructor: an office that fails to shut down is left as it is.
    }
}

// The result of the call is not looked at: the views are forgotten on this side whether the office
// answered within kCloseBound, did not, or was not asked.
void OfficeBackend::Impl::LetViewsGoOn() {
    if (!office_->Abandoned())
        office_->Call(
            [&] {
                for (Presentation& p : presentations_) p.pages.LetViewsGoOn();
            },
            wait_, kCloseBound);
    for (Presentation& p : presentations_) p.pages.ForgetViews();
}

// The reference points into presentations_, so it holds only until a presentation is added or
// removed; use it within one Guard operation. Closed documents are dropped first, so the id of a
// document its user has just closed throws here too.
OfficeBackend::Impl::Presentation& OfficeBackend::Impl::Find(PresentationId id) {
    ForgetClosedDocuments();
    for (Presentation& p : presentations_)
        if (p.id == id) return p;
    throw PresentationClosed();
}

// The order of the checks decides the answer: a dead office comes first, then a closed document,
// and only then the office's own words. So a message "x" becomes OfficeRefused("x") only while the
// office lives and no document is found closed; nullopt, a disposed object, is told as a closed
// presentation even if no document is found closed.
hosts::HostError OfficeBackend::Impl::Translated(const std::optional<std::string>& message) {
    if (!office_->Alive()) {
        gone_ = true;
        return Gone();
    }
    if (ForgetClosedDocuments(true) || !message) return PresentationClosed();
    return OfficeRefused(*message);
}

// With ask, each document whose watch has not reported a close costs one call into the office.
bool OfficeBackend::Impl::ForgetClosedDocuments(bool ask) {
    auto closed = [ask](const Presentation& p) {
        if (p.watch.Closed()) return true;
        if (!ask) return false;
        try {
            Reference<css::frame::XModel> model(p.document, UNO_QUERY_THROW);
            // The URL itself is not wanted; the call is made because a disposed document answers
            // it with DisposedException.
            model->getURL();
            return false;
        } catch (const css::lang::DisposedException&) {
            return true;
        } catch (...) {
            // Only a disposed document is known closed; any other failure keeps it.
            return false;
        }
    };
    const bool any = std::erase_if(presentations_, closed) > 0;
    // Must follow the erase, since active_ may name a presentation that has just been removed.
    KeepActiveOpen();
    return any;
}

// New presentations are appended, so back() is the latest. With 1, 2 and 3 open and 3 active,
// closing 3 makes 2 active, while closing 1 changes nothing; with none left, active_ is empty.
void OfficeBackend::Impl::KeepActiveOpen() {
    if (active_ && std::none_of(presentations_.begin(), presentations_.end(),
                                [&](const Presentation& p) { return p.id == *active_; })) {
        active_.reset();
        if (!presentations_.empty()) active_ = presentations_.back().id;
    }
}

void OfficeBackend::Impl::ShowWindow(Presentation& p, bool show) {
    if (!p.frame.is()) {
        if (!show) return;
        // Its first window, made for the document as it is, shown.
        css::uno::Sequence<css::beans::PropertyValue> arguments(1);
        // The Model argument makes the loader put a new view on the existing document instead of
        // loading another one.
        arguments.getArray()[0].Name = "Model";
        arguments.getArray()[0].Value <<= p.document;
        Reference<css::frame::XComponentLoader> loader(office_->Desktop(), UNO_QUERY_THROW);
        loader->loadComponentFromURL("private:object", "_blank", 0, arguments);
        // Only now does the document have a controller to take the frame from.
        TakeFrame(p);
        return;
    }
    Reference<css::awt::XWindow> window = p.frame->getContainerWindow();
    if (window.is()) window->setVisible(show);
}

void OfficeBackend::Impl::TakeFrame(Presentation& p) {
    Reference<css::frame::XModel> model(p.document, UNO_QUERY_THROW);
    Reference<css::frame::XController> controller = model->getCurrentController();
    if (controller.is()) {
        p.frame = controller->getFrame();
        p.pages.Viewed();
    }
    // A query on an empty frame gives an empty reference, so without a controller the title is
    // skipped.
    Reference<css::frame::XTitle> title(p.frame, UNO_QUERY);
    if (title.is()) title->setTitle(ToOUString(p.name));
}

DocumentRef OfficeBackend::Impl::NewDocument(bool shown) {
    if (shown) {
        Reference<css::frame::XComponentLoader> loader(office_->Desktop(), UNO_QUERY_THROW);
        return loader->loadComponentFromURL("private:factory/simpress", "_blank", 0, {});
    }
    const Reference<css::uno::XComponentContext>& context = office_->Context();
    DocumentRef document(context->getServiceManager()->createInstanceWithContext(
                             "com.sun.star.presentation.PresentationDocument", context),
                         UNO_QUERY_THROW);
    // A document straight from the service manager is not usable until it is initialised; on the
    // other path the loader does this itself.
    Reference<css::frame::XLoadable>(document, UNO_QUERY_THROW)->initNew();
    return document;
}

void OfficeBackend::Impl::CloseDocument(Presentation& p) {
    Reference<css::util::XModifiable> modifiable(p.document, UNO_QUERY);
    // The unsaved mark is cleared before the close, so the office has no changes left to ask
    // about.
    if (modifiable.is()) modifiable->setModified(false);
    Reference<css::util::XCloseable> closeable(p.document, UNO_QUERY);
    if (closeable.is()) {
        // true: ownership passes to whoever vetoes, so it closes as soon as it can.
        closeable->close(true);
    } else if (p.document.is()) {
        p.document->dispose();
    }
}

// Closes the documents while the office can still be called, then lets go of them here, then ends
// the office. An abandoned office is not asked to close anything and goes straight to the last two
// steps.
void OfficeBackend::Impl::Shutdown() {
    if (!office_->Abandoned())
        office_->Call(
            [&] {
                try {
                    for (Presentation& p : presentations_) {
                        p.pages.LetViewsGoOn();
                        CloseDocument(p);
                    }
                } catch (...) {
                    // On the office's call thread, on the way out: the office is ended below either way.
                }
            },
            wait_, kCloseBound);
    for (Presentation& p : presentations_) p.pages.ForgetViews();
    presentations_.clear();
    active_.reset();
    office_->Terminate(wait_, everShown_);
}

// ---- The members -----------------------------------------------------------------

OfficeBackend::OfficeBackend(OfficeOptions options) : impl_(std::make_unique<Impl>(options)) {}

// Defined here, where Impl is a complete type; unique_ptr cannot delete it from the header, which
// only declares it.
OfficeBackend::~OfficeBackend() = default;

// Does not go through Guard, because an office that has ended is an answer here and not a failure.
// Once gone_ is set, later calls answer false without asking the office again.
bool OfficeBackend::Running() {
    if (impl_->quit_ || impl_->gone_) return false;
    if (!impl_->office_->Alive(impl_->wait_)) impl_->gone_ = true;
    return !impl_->gone_;
}

bool OfficeBackend::Visible() {
    // Only a flag is read, but through Guard, so that a host that has quit or lost its office
    // throws instead of giving an old answer.
    return impl_->Guard([&] { return impl_->visible_; });
}

void OfficeBackend::SetVisible(bool visible) {
    impl_->Guard([&] {
        for (Impl::Presentation& p : impl_->presentations_) {
            // Shown or hidden, its window shows the document as it is.
            p.pages.LetViewsGoOn();
            if (p.withWindow) impl_->ShowWindow(p, visible);
        }
        // Set after the windows have followed; if one of them throws, Visible keeps its former
        // answer.
        impl_->visible_ = visible;
        if (visible) {
            // Hiding the windows later does not take this back: the destructor still treats an
            // office with a display as its user's.
            impl_->everShown_ = true;
            impl_->office_->LeaveToUser();
        }
    });
}

void OfficeBackend::Quit() {
    if (impl_->quit_ || impl_->gone_) throw Gone();
    // Each step of the shutdown has its own bound.
    impl_->quit_ = true;
    // With quit_ already set, a shutdown that throws still leaves the host ended: Guard refuses
    // further calls, and the destructor does not shut down a second time.
    impl_->Shutdown();
}

std::vector<PresentationId> OfficeBackend::Presentations() {
    return impl_->Guard([&] {
        impl_->ForgetClosedDocuments();
        std::vector<PresentationId> ids;
        for (const Impl::Presentation& p : impl_->presentations_) ids.push_back(p.id);
        return ids;
    });
}

PresentationId OfficeBackend::AddPresentation(bool withWindow) {
    return impl_->Guard([&] {
        const bool shown = withWindow && impl_->visible_;
        DocumentRef document = impl_->NewDocument(shown);
        if (!document.is()) throw Failure("The office made no presentation");
        // The watch starts before the page map is made, so changes are counted from the beginning.
        // The copy kept in p shares its State.
        const DocumentWatch watch(document);
        Impl::Presentation p{
            .id = impl_->nextPresentation_++,
            .name = "Presentation" + std::to_string(++impl_->namesGiven_),
            .withWindow = withWindow,
            .document = document,
            .watch = watch,
            .frame = {},
            .pages = PageMap(
                document, watch, impl_->standardScheme_, impl_->nextSlide_,
                [&calls = impl_->office_->Calls()](std::function<void()> work) { calls.Later(std::move(work)); },
                impl_->office_->PageJob())};
        // Until it is shown, the document's title; its window takes it from there.
        Reference<css::frame::XTitle> title(p.document, UNO_QUERY);
        if (title.is()) title->setTitle(ToOUString(p.name));
        if (shown) impl_->TakeFrame(p);
        impl_->presentations_.push_back(std::move(p));
        // p has been moved from, so the rest works on the element in the list.
        Impl::Presentation& added = impl_->presentations_.back();
        {
            // A document made without a view lays its first page out when the
            // page is first looked at, reporting each step as a change.
            const PageMap::OwnChange own = added.pages.OwnChanges();
            added.pages.Current();
        }
        added.pages.Settled();
        impl_->active_ = added.id;
        return added.id;
    });
}

std::optional<PresentationId> OfficeBackend::ActivePresentation() {
    return impl_->Guard([&] {
        impl_->ForgetClosedDocuments();
        return impl_->active_;
    });
}

bool OfficeBackend::IsOpen(PresentationId presentation) {
    return impl_->Guard([&] {
        impl_->ForgetClosedDocuments();
        // Searches the list itself, because Find would throw for a closed presentation where the
        // answer here is false.
        return std::any_of(impl_->presentations_.begin(), impl_->presentations_.end(),
                           [&](const Impl::Presentation& p) { return p.id == presentation; });
    });
}

std::string OfficeBackend::Name(PresentationId presentation) {
    return impl_->Guard([&] { return impl_->Find(presentation).name; });
}

void OfficeBackend::Close(PresentationId presentation) {
    impl_->Guard([&] {
        auto& all = impl_->presentations_;
        // Called for its check alone: it drops closed documents and throws when the id is not
        // open, so the search below always finds an element.
        impl_->Find(presentation);
        auto it =
            std::find_if(all.begin(), all.end(), [&](const Impl::Presentation& e) { return e.id == presentation; });
        // Forget it first: after close it is gone, whatever the office says.
        Impl::Presentation closing = std::move(*it);
        all.erase(it);
        // After the erase, or the closing presentation would still count as open and stay active.
        impl_->KeepActiveOpen();
        closing.pages.LetViewsGoOn();
        impl_->CloseDocument(closing);
    });
}

std::vector<SlideId> OfficeBackend::Slides(PresentationId presentation) {
    return impl_->Guard([&] {
        std::vector<SlideId> ids;
        for (const auto& entry : impl_->Find(presentation).pages.Current()) ids.push_back(entry.id);
        return ids;
    });
}

std::size_t OfficeBackend::SlideCount(PresentationId presentation) {
    return impl_->Guard([&] { return impl_->Find(presentation).pages.Current().size(); });
}

// The ids come in the order of the positions, which count from 0; a repeated position gives its id
// twice. at() throws for a position past the last page, and Translating turns that into a host
// error.
std::vector<SlideId> OfficeBackend::SlidesAt(PresentationId presentation, std::span<const std::size_t> positions) {
    return impl_->Guard([&] {
        const auto& pages = impl_->Find(presentation).pages.Current();
        std::vector<SlideId> ids;
        ids.reserve(positions.size());
        for (const std::size_t position : positions) ids.push_back(pages.at(position).id);
        return ids;
    });
}

SlideId OfficeBackend::AddSlide(PresentationId presentation, int index, int layout) {
    return impl_->Guard([&] { return impl_->Find(presentation).pages.Insert(index, layout); });
}

int OfficeBackend::Layout(PresentationId presentation, SlideId slide) {
    return impl_->Guard([&] {
        PageMap& pages = impl_->Find(presentation).pages;
        pages.PageOf(slide);
        return pages.StateOf(slide).layout;
    });
}

std::int32_t OfficeBackend::SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) {
    return impl_->Guard([&] {
        PageMap& pages = impl_->Find(presentation).pages;
        const PropertiesRef& page = pages.PropertiesOf(slide);
        // Entries count from 1 and the array from 0, so entry 2 is read at index 1. This value is
        // the answer whenever the document itself gives no colour.
        const std::int32_t kept = pages.StateOf(slide).scheme.at(static_cast<std::size_t>(entry) - 1);
        if (entry == SchemeEntry::Background) {
            const auto colour = BackgroundColour(page);
            return colour ? SwapRedBlue(*colour) : kept;
        }
        if (entry == SchemeEntry::Foreground || entry == SchemeEntry::Title) {
            // The first shape with a colour other than -1 answers for the whole slide. With -1 and
            // then 0x336699 the answer is 0x996633, red and blue swapped; with no shapes, or -1
            // from each, it is the kept value.
            for (std::int32_t colour : TextColours(pages.TextShapesOf(slide, entry == SchemeEntry::Title)))
                if (colour != -1) return SwapRedBlue(colour);
        }
        return kept;
    });
}

void OfficeBackend::SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                                   std::int32_t rgb) {
    impl_->Guard([&] {
        PageMap& pages = impl_->Find(presentation).pages;
        // The host's colours are 0x00BBGGRR and the office's 0x00RRGGBB, so red comes in as
        // 0x0000FF and goes out as 0xFF0000.
        const std::int32_t colour = SwapRedBlue(rgb);
        const bool background = entry == SchemeEntry::Background;
        const bool text = entry == SchemeEntry::Foreground || entry == SchemeEntry::Title;
        // Every page found before the first is changed.
        std::vector<PropertiesRef> backgrounds;
        std::vector<PropertiesRef> shapes;
        if (text) pages.LookUpTextShapes(slides, entry == SchemeEntry::Title);
        // For an entry that is neither background nor text both lists stay empty, so no page or
        // shape is named for a change and only the kept scheme gets the new value.
        for (SlideId slide : slides) {
            if (background) backgrounds.push_back(pages.PropertiesOf(slide));
            if (text) {
                const TextShapes& found = pages.TextShapesOf(slide, entry == SchemeEntry::Title);
                shapes.insert(shapes.end(), found.begin(), found.end());
            }
        }
        pages.SetColours({.pages = PropertiesList(backgrounds.data(), static_cast<sal_Int32>(backgrounds.size())),
                          .fill = colour,
                          .shapes = PropertiesList(shapes.data(), static_cast<sal_Int32>(shapes.size())),
                          .textColour = colour});
        // Written only after SetColours has returned, so a failure there leaves the kept scheme as
        // it was. It stores rgb and not the swapped colour, since SchemeColor returns the kept
        // value without swapping it.
        for (SlideId slide : slides) pages.StateOf(slide).scheme.at(static_cast<std::size_t>(entry) - 1) = rgb;
    });
}

}  // namespace hosts::office
