// The UNO side of the office host. Every call into the office goes through
// Guard, which turns whatever the office throws into a HostError: an office
// exception into a host exception with the office's message, a bridge that has
// gone (the office ended or was killed) into RPC_S_SERVER_UNAVAILABLE.
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include "OfficeBackend.h"
#include "OfficeProcess.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

namespace office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using pphost::HostError;
using pphost::PresentationId;
using pphost::SchemeEntry;
using pphost::SlideId;
using rtl::OUString;
using rtl::OUStringToOString;

namespace {

// Fixed at compile time; soffice and fundamentalrc are both looked for in this folder.
const char* const kProgramDir = SLIDEREMOTE_OFFICE_PROGRAM;

OUString ToOUString(const std::string& text) {
    return OStringToOUString(rtl::OString(text.c_str(), static_cast<sal_Int32>(text.size())), RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const OUString& text) {
    return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

// "Member : what went wrong." with the office's message, trimmed of the
// blanks and full stops it may end in.
std::string Describe(std::string_view member, std::string message) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xA9 would be negative there and
    // be trimmed as a blank. Describe("Add", "No room. \n") gives "Add : No room."
    while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "the office reported a failure without a message";
    return std::string(member) + " : " + message + ".";
}

// Carries its meaning in the code alone; the description stays empty.
HostError Gone() {
    return HostError(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "");
}

// The prefix and the full stop are added here, so callers pass the bare reason.
HostError StartFailure(const std::string& why) {
    return HostError(kServerExecFailure, "Office : " + why + ".");
}

// A file URL for a local path, with the characters a URL cannot hold escaped.
std::string FileUrl(const std::filesystem::path& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : std::filesystem::absolute(path).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            // Two digits, high half first: '#' is 0x23 and becomes %23. Left as it is, it would
            // end the path and begin a fragment.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// One local UNO environment per process; bootstrapping it again is not safe.
// It is kept to the end of the process on purpose: its libraries must not be
// torn down while exit handlers still run.
Reference<css::uno::XComponentContext> LocalContext() {
    // Set only when the lambda returns; if the bootstrap throws, the next call runs the lambda
    // again.
    static Reference<css::uno::XComponentContext>* context = [] {
        // Without it the bootstrap cannot find the office's type and service
        // registries, and the desktop's creation crashes.
        const std::string bootstrap = std::string("vnd.sun.star.pathname:") + kProgramDir + "/fundamentalrc";
        setenv("URE_BOOTSTRAP", bootstrap.c_str(), 1);
        return new Reference<css::uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
    }();
    return *context;
}

// The office's AutoLayout nearest to each of the host's layouts 1 to 12.
constexpr std::array<sal_Int16, 12> kOfficeLayouts = {
    0,   // title
    1,   // title and text
    3,   // two columns of text
    8,   // table
    4,   // text and chart
    7,   // chart and text
    5,   // organisation chart
    2,   // chart
    6,   // text and clip art
    9,   // clip art and text
    19,  // title only
    20,  // blank
};

// Reads the table backwards by position: AutoLayout 8 sits at index 3, so it is host layout 4. A
// number the table lacks, which a user can choose in the office, becomes 12, blank.
int HostLayoutOf(sal_Int16 officeLayout) {
    for (std::size_t i = 0; i < kOfficeLayouts.size(); ++i)
        if (kOfficeLayouts[i] == officeLayout) return static_cast<int>(i) + 1;
    return 12;
}

// The two services CollectTextShapes sorts shapes by.
const OUString kTitleShape = "com.sun.star.presentation.TitleTextShape";
const OUString kGroupShape = "com.sun.star.drawing.GroupShape";

// Every shape of the page that holds text, groups searched, titles or the rest.
void CollectTextShapes(const Reference<css::drawing::XShapes>& shapes, bool titles,
                       std::vector<Reference<css::beans::XPropertySet>>& found) {
    const sal_Int32 count = shapes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<css::lang::XServiceInfo> shape(shapes->getByIndex(i), UNO_QUERY);
        if (!shape.is()) continue;
        // Groups are tested before titles: the group itself is not collected, only its members,
        // each judged by the same titles flag at whatever depth it lies.
        if (shape->supportsService(kGroupShape)) {
            Reference<css::drawing::XShapes> group(shape, UNO_QUERY);
            if (group.is()) CollectTextShapes(group, titles, found);
            continue;
        }
        // With titles true only title shapes get past this line, with false only the others.
        if (shape->supportsService(kTitleShape) != titles) continue;
        Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY);
        // Reading a property that a shape does not have throws, so shapes without CharColor are
        // left out here and the callers can read and set it without asking.
        if (properties.is() && properties->getPropertySetInfo()->hasPropertyByName("CharColor"))
            found.push_back(properties);
    }
}

}  // namespace

// Holds the host's state: the open presentations, the ids of their pages and the connection to the
// office process. The methods of OfficeBackend, ProcessId apart, do their work inside Guard. Those
// that take a SlideId go through PageOf, which syncs the page list with the office, before they
// use StateOf. quit_ and gone_ are set once and not cleared, and either one ends the use of the
// office.
class OfficeBackend::Impl {
public:
    // What the host remembers about a slide beyond the office's page: its layout in the host's
    // numbering, 12 (blank) until known, and the eight scheme colours in the host's byte order,
    // stored at SchemeEntry minus 1.
    struct SlideState {
        int layout = 12;
        std::array<std::int32_t, 8> scheme{};
    };

    // One open document. The frame may be empty, and the code that uses the window checks for that
    // or throws.
    struct Presentation {
        PresentationId id = 0;
        std::string name;
        // False for a presentation added without a window; SetVisible passes over it.
        bool withWindow = true;
        Reference<css::lang::XComponent> document;
        Reference<css::frame::XFrame> frame;
        // The pages this host has seen, by identity, so a slide keeps its id
        // however the pages move.
        std::vector<std::pair<SlideId, Reference<css::drawing::XDrawPage>>> pages;
        // Uses the same ids as pages; Sync drops the state of a slide whose page is gone.
        std::map<SlideId, SlideState> slides;
    };

    explicit Impl(OfficeOptions options);
    ~Impl();

    // Runs one operation against the office and translates its failures. After Quit or a lost
    // bridge it throws before the operation starts, so nothing waits on a dead connection. The
    // result passes through unchanged, so an operation should return values, not references into
    // state that a later call may change.
    template <class Operation>
    auto Guard(std::string_view member, Operation&& operation) -> decltype(operation()) {
        if (quit_ || gone_) throw Gone();
        try {
            return operation();
        } catch (const HostError&) {
            throw;
        } catch (const css::uno::Exception& e) {
            // The exception alone does not tell a refused call from a lost connection, so the
            // bridge is probed. Once gone_ is set, later calls fail at the top of Guard without
            // another probe.
            if (!BridgeAlive()) {
                gone_ = true;
                throw Gone();
            }
            // The call may have failed because the user closed the document. Its entry is dropped
            // now, so the next call finds the presentation not open, while this one still reports
            // the office's message.
            ForgetClosedDocuments();
            throw HostError(DISP_E_EXCEPTION, Describe(member, ToUtf8(e.Message)));
        } catch (const std::exception& e) {
            throw HostError(DISP_E_EXCEPTION, Describe(member, e.what()));
        }
    }

    // Looks at the process first, which needs no bridge, then makes a small call through the
    // remote context. An exception from that call counts as a dead bridge.
    bool BridgeAlive() {
        if (!process_->Running()) return false;
        try {
            return remoteContext_->getServiceManager().is();
        } catch (...) {
            return false;
        }
    }

    // Documents the user closed in the office are no longer open here either;
    // the most recently added of the rest becomes active if need be.
    void ForgetClosedDocuments() {
        // getURL serves as a probe and its result is dropped. Only DisposedException counts as
        // closed; another failure proves nothing about the document, so it stays in the list.
        auto closed = [](const Presentation& p) {
            try {
                Reference<css::frame::XModel> model(p.document, UNO_QUERY_THROW);
                model->getURL();
                return false;
            } catch (const css::lang::DisposedException&) {
                return true;
            } catch (...) {
                return false;
            }
        };
        std::erase_if(presentations_, closed);
        // With 1, 2 and 3 open and 3 active, closing 3 in the office makes 2 active; closing 1
        // leaves 3 active. With nothing left, active_ is empty.
        if (active_ && std::none_of(presentations_.begin(), presentations_.end(),
                                    [&](const Presentation& p) { return p.id == *active_; })) {
            active_.reset();
            if (!presentations_.empty()) active_ = presentations_.back().id;
        }
    }

    // The reference points into presentations_ and holds only until an entry is added or erased;
    // Close takes a copy for that reason.
    Presentation& Find(PresentationId id) {
        for (Presentation& p : presentations_)
            if (p.id == id) return p;
        throw HostError(DISP_E_EXCEPTION, "Presentation : the presentation is not open.");
    }

    Reference<css::drawing::XDrawPages> Pages(const Presentation& p) {
        Reference<css::drawing::XDrawPagesSupplier> supplier(p.document, UNO_QUERY_THROW);
        return supplier->getDrawPages();
    }

    Reference<css::drawing::XDrawPage> Page(const Presentation& p, int index) {
        Reference<css::drawing::XDrawPages> pages = Pages(p);
        // index counts from 0 but the message from 1: in a presentation of three pages, index 3
        // reports that slide 4 is not there.
        if (index < 0 || index >= pages->getCount())
            throw HostError(DISP_E_EXCEPTION, "Slides : slide " + std::to_string(index + 1) + " is not there.");
        return Reference<css::drawing::XDrawPage>(pages->getByIndex(index), UNO_QUERY_THROW);
    }

    // The office's pages in order, each with its id; pages that came from
    // elsewhere (the user) are given one.
    std::vector<std::pair<SlideId, Reference<css::drawing::XDrawPage>>> Sync(Presentation& p) {
        // Rebuilds the id list in the office's present order. Say pages A, B, C have ids 1, 2, 3,
        // the next id is 4, and the user has deleted B, moved C to the front and put a new page X
        // after it: the result is 3 for C, 4 for X, 1 for A, and the state of slide 2 is erased.
        Reference<css::drawing::XDrawPages> pages = Pages(p);
        const sal_Int32 count = pages->getCount();
        std::vector<std::pair<SlideId, Reference<css::drawing::XDrawPage>>> now;
        for (sal_Int32 i = 0; i < count; ++i) {
            Reference<css::drawing::XDrawPage> page(pages->getByIndex(i), UNO_QUERY_THROW);
            // Comparing two references compares the identity of the UNO objects, not their
            // content, so a page is recognised after any move or edit, and a duplicate counts as a
            // different page.
            auto known = std::find_if(p.pages.begin(), p.pages.end(), [&](const auto& e) { return e.second == page; });
            if (known != p.pages.end()) {
                now.emplace_back(known->first, page);
                continue;
            }
            // One counter serves all presentations and does not go back, so an id is not given
            // again after its slide is deleted.
            const SlideId id = nextSlide_++;
            SlideState state{.scheme = standardScheme_};
            Reference<css::beans::XPropertySet> properties(page, UNO_QUERY);
            // A page whose Layout cannot be read as a short number keeps the default state, layout
            // 12.
            if (properties.is()) {
                sal_Int16 layout = 20;
                if (properties->getPropertyValue("Layout") >>= layout) state.layout = HostLayoutOf(layout);
            }
            p.slides.emplace(id, state);
            now.emplace_back(id, page);
        }
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        for (auto it = p.slides.begin(); it != p.slides.end();) {
            const bool present =
                std::any_of(now.begin(), now.end(), [&](const auto& e) { return e.first == it->first; });
            it = present ? std::next(it) : p.slides.erase(it);
        }
        // The list is kept for the next comparison and also returned as a copy, which callers can
        // walk while p.pages changes.
        p.pages = now;
        return now;
    }

    // Syncs on each call, so a slide the user has deleted is noticed here, and a StateOf that
    // follows reads states matching the office's pages.
    Reference<css::drawing::XDrawPage> PageOf(Presentation& p, SlideId slide) {
        for (const auto& [id, page] : Sync(p))
            if (id == slide) return page;
        throw HostError(DISP_E_EXCEPTION, "Slides : the slide is no longer in the presentation.");
    }

    // Looks only at what the last Sync left and does not ask the office; call PageOf or Sync
    // first.
    SlideState& StateOf(Presentation& p, SlideId slide) {
        auto it = p.slides.find(slide);
        if (it == p.slides.end())
            throw HostError(DISP_E_EXCEPTION, "Slides : the slide is no longer in the presentation.");
        return it->second;
    }

    // The office can insert a page only after another one. For a new first
    // slide, the first page is copied into the second place, where the slide
    // it showed carries on (with its id); the first page itself is then
    // emptied to become the new slide.
    Reference<css::drawing::XDrawPage> MakeRoomAtTheFront(Presentation& p) {
        // Needs a synced p.pages with at least one entry, which AddSlide sees to. With page A as
        // slide 1 and B as slide 2, the office then holds A, its copy and B; slide 1 moves to the
        // copy, and the emptied A becomes slide 3, giving the order 3, 1, 2.
        Reference<css::drawing::XDrawPage> first = p.pages.front().second;
        Reference<css::drawing::XDrawPageDuplicator> duplicator(p.document, UNO_QUERY_THROW);
        Reference<css::drawing::XDrawPage> copy = duplicator->duplicate(first);
        if (!copy.is()) throw HostError(DISP_E_EXCEPTION, "Add : the office did not copy the first slide.");
        // Done before anything is removed: should a later step throw, slide 1 already stands on
        // the copy with its content, and the next Sync takes the first page for a new slide.
        p.pages.front().second = copy;

        Reference<css::drawing::XShapes> shapes(first, UNO_QUERY_THROW);
        // Counts down, because removing a shape moves those after it to lower indexes; counting up
        // would skip every other one.
        for (sal_Int32 i = shapes->getCount(); i-- > 0;)
            shapes->remove(Reference<css::drawing::XShape>(shapes->getByIndex(i), UNO_QUERY_THROW));
        Reference<css::lang::XMultiServiceFactory> factory(p.document, UNO_QUERY_THROW);
        // The page still has the background of the slide that moved on. Setting one without a fill
        // clears it for the new slide.
        Reference<css::beans::XPropertySet> background(factory->createInstance("com.sun.star.drawing.Background"),
                                                       UNO_QUERY_THROW);
        background->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_NONE));
        Reference<css::beans::XPropertySet>(first, UNO_QUERY_THROW)->setPropertyValue("Background", Any(background));
        Reference<css::presentation::XPresentationPage> presentationPage(first, UNO_QUERY);
        if (presentationPage.is()) {
            Reference<css::drawing::XShapes> notes(presentationPage->getNotesPage(), UNO_QUERY);
            // Only the text of the notes is emptied; the notes page keeps its shapes, so the new
            // slide still has a place for notes.
            for (sal_Int32 i = 0; notes.is() && i < notes->getCount(); ++i) {
                Reference<css::lang::XServiceInfo> shape(notes->getByIndex(i), UNO_QUERY);
                Reference<css::text::XText> text(shape, UNO_QUERY);
                if (shape.is() && text.is() && shape->supportsService("com.sun.star.presentation.NotesShape"))
                    text->setString("");
            }
        }
        // Entered here by hand so that the Sync in AddSlide knows the page and gives it no second
        // id. The layout stays at 12 until AddSlide sets it.
        const SlideId id = nextSlide_++;
        p.slides.emplace(id, SlideState{.scheme = standardScheme_});
        p.pages.insert(p.pages.begin(), {id, first});
        return first;
    }

    void ShowWindow(Presentation& p, bool show) {
        // A document that came without a controller has no frame, and so no window to show or
        // hide.
        if (!p.frame.is()) return;
        Reference<css::awt::XWindow> window = p.frame->getContainerWindow();
        if (window.is()) window->setVisible(show);
    }

    void CloseDocument(Presentation& p) {
        Reference<css::util::XModifiable> modifiable(p.document, UNO_QUERY);
        // Nothing is saved: the modified mark is cleared so that the document has no unsaved
        // changes to hold up its closing.
        if (modifiable.is()) modifiable->setModified(false);
        Reference<css::util::XCloseable> closeable(p.document, UNO_QUERY);
        if (closeable.is()) {
            // true: ownership passes to whoever vetoes, so it closes as soon as it can.
            closeable->close(true);
        } else if (p.document.is()) {
            p.document->dispose();
        }
    }

    // Closes every document and ends the office; bounded, whatever the office does.
    void Shutdown() {
        // Each stage has its own try, so a failure in one does not keep the next from running. A
        // document that throws on closing also ends the loop; those after it go down with the
        // process.
        try {
            for (Presentation& p : presentations_) CloseDocument(p);
        } catch (...) {
        }
        presentations_.clear();
        active_.reset();
        try {
            desktop_->terminate();
        } catch (...) {
            // The bridge goes down with the office, sometimes in the middle of this call.
        }
        // terminate can be refused or lost with the bridge, so the process itself is watched: up
        // to ten seconds to leave by itself, then it is killed.
        if (!process_->WaitForExit(std::chrono::seconds(10))) process_->Kill();
    }

    // In the order they were added, so back() is the newest, which takes over when the active one
    // closes.
    std::vector<Presentation> presentations_;
    std::optional<PresentationId> active_;
    PresentationId nextPresentation_ = 1;
    SlideId nextSlide_ = 1;
    // Not lowered when a presentation closes: after Presentation1 is closed, the next is
    // Presentation2.
    int namesGiven_ = 0;
    bool visible_ = false;
    // Set by the first SetVisible(true) and kept when the windows are hidden again; the destructor
    // leaves such an office running.
    bool everShown_ = false;
    // Set before Shutdown begins, so that the destructor does not shut down a second time.
    bool quit_ = false;
    bool gone_ = false;
    bool headless_ = false;
    // The scheme each slide starts with when the host first sees it, taken from the options.
    std::array<std::int32_t, 8> standardScheme_{};
    // Declared before the two remote references: members are destroyed in reverse order, so the
    // references are released while the process object still exists.
    std::unique_ptr<OfficeProcess> process_;
    Reference<css::uno::XComponentContext> remoteContext_;
    Reference<css::frame::XDesktop2> desktop_;
};

// Starts an office of its own and connects to it: profile folder, arguments, local UNO
// environment, process, then attempts to connect until the deadline. If this throws, ~Impl does
// not run, only the members are destroyed, so the failure paths that leave a running office kill
// it themselves.
OfficeBackend::Impl::Impl(OfficeOptions options) : standardScheme_(options.standardScheme) {
    static std::atomic<int> starts{0};
    const std::filesystem::path profile = options.profileDir.empty() ? DefaultProfileDir() : options.profileDir;
    std::error_code error;
    std::filesystem::create_directories(profile, error);
    // An existing folder sets no error, so later starts reuse the same profile.
    if (error) throw StartFailure("cannot make the profile folder " + profile.string() + ": " + error.message());

    headless_ =
        options.headless.value_or(std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
    // The process id tells programs apart, the counter tells hosts within one program apart, and
    // the clock tells a new process from an old one with the same id. A shared name could connect
    // this host to another host's office.
    const std::string pipe = "slideremote-" + std::to_string(getpid()) + "-" + std::to_string(++starts) + "-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // The separate UserInstallation makes this an office of its own beside one the user already
    // runs; with a shared profile the new process would hand over to that one. The accept argument
    // opens the pipe that the resolver's address below names, so both must be changed together.
    std::vector<std::string> args = {
        "-env:UserInstallation=" + FileUrl(profile),
        "--accept=pipe,name=" + pipe + ";urp;",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
    };
    if (headless_) args.push_back("--headless");

    Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        // Made before the process starts, so a failure here leaves no office behind.
        resolver = css::bridge::UnoUrlResolver::create(LocalContext());
    } catch (const css::uno::Exception& e) {
        throw StartFailure("the UNO environment cannot start: " + ToUtf8(e.Message));
    } catch (const std::exception& e) {
        throw StartFailure(std::string("the UNO environment cannot start: ") + e.what());
    }

    try {
        process_ = std::make_unique<OfficeProcess>(std::string(kProgramDir) + "/soffice", args);
    } catch (const std::exception& e) {
        throw StartFailure(e.what());
    }

    const auto deadline = std::chrono::steady_clock::now() + options.startTimeout;
    const OUString url = ToOUString("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext");
    try {
        for (;;) {
            try {
                // The pipe does not exist until the office has come up, so NoConnectException is
                // expected here and leads to another attempt after 50 ms. Any other UNO exception
                // leaves the loop and ends the start.
                remoteContext_.set(resolver->resolve(url), UNO_QUERY_THROW);
                break;
            } catch (const css::connection::NoConnectException&) {
                // Checked before the deadline, so an office that dies at startup is reported at
                // the next attempt and not after the whole timeout.
                if (!process_->Running()) throw StartFailure("the office ended before it answered");
                if (std::chrono::steady_clock::now() >= deadline) {
                    process_->Kill();
                    // Whole seconds are written as seconds: 30000 gives "30 s", 1500 gives "1500
                    // ms".
                    const auto ms = options.startTimeout.count();
                    throw StartFailure("the office did not answer within " + (ms % 1000 == 0
                                                                                  ? std::to_string(ms / 1000) + " s"
                                                                                  : std::to_string(ms) + " ms"));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        desktop_ = css::frame::Desktop::create(remoteContext_);
    } catch (const HostError&) {
        // Raised by the loop above, where the office has already ended or been killed, so it
        // passes on as it is.
        throw;
    } catch (const css::uno::Exception& e) {
        process_->Kill();
        throw StartFailure("the office cannot be reached: " + ToUtf8(e.Message));
    }
}

OfficeBackend::Impl::~Impl() {
    // After Quit the work is done, and after a lost bridge there is no office to talk to.
    if (quit_ || gone_) return;
    try {
        // A shown office stays for its user; one never shown could not be
        // reached by anyone any more.
        if (!everShown_) Shutdown();
    } catch (...) {
    }
}

// ---- OfficeBackend -----------------------------------------------------------

bool OfficeInstalled() {
    // Both are needed: soffice is the program that is started, and fundamentalrc is what
    // LocalContext bootstraps from.
    return access((std::string(kProgramDir) + "/soffice").c_str(), X_OK) == 0 &&
           access((std::string(kProgramDir) + "/fundamentalrc").c_str(), R_OK) == 0;
}

std::string DefaultProfileDir() {
    // A variable that is set but empty counts as unset. This one is used as it stands, while the
    // other places get subfolders: with only HOME=/srv/demo the result is
    // /srv/demo/.cache/slideremote/office-profile.
    if (const char* own = std::getenv("SLIDEREMOTE_OFFICE_PROFILE"); own && *own) return own;
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        cache = std::filesystem::path(home) / ".cache";
    else
        cache = std::filesystem::temp_directory_path();
    return (cache / "slideremote" / "office-profile").string();
}

OfficeBackend::OfficeBackend(OfficeOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

OfficeBackend::~OfficeBackend() = default;

bool OfficeBackend::Visible() {
    // Gives the value last set, not the state of the windows; WindowShown asks the office.
    return impl_->Guard("Visible", [&] { return impl_->visible_; });
}

void OfficeBackend::SetVisible(bool visible) {
    impl_->Guard("Visible", [&] {
        // The windows come before the flag, so if the office throws on one of them, visible_ keeps
        // its old value.
        for (Impl::Presentation& p : impl_->presentations_)
            if (p.withWindow) impl_->ShowWindow(p, visible);
        impl_->visible_ = visible;
        if (visible) impl_->everShown_ = true;
    });
}

void OfficeBackend::Quit() {
    impl_->Guard("Quit", [&] {
        // Set first, so whatever happens in Shutdown, later calls are refused, a second Quit among
        // them.
        impl_->quit_ = true;
        impl_->Shutdown();
    });
}

std::vector<PresentationId> OfficeBackend::Presentations() {
    return impl_->Guard("Presentations", [&] {
        std::vector<PresentationId> ids;
        // Answers from the host's own list: a document closed by the user stays in it until a
        // failing call makes Guard drop it.
        for (const Impl::Presentation& p : impl_->presentations_) ids.push_back(p.id);
        return ids;
    });
}

PresentationId OfficeBackend::AddPresentation(bool withWindow) {
    return impl_->Guard("Add", [&] {
        Reference<css::frame::XComponentLoader> loader(impl_->desktop_, UNO_QUERY_THROW);
        css::uno::Sequence<css::beans::PropertyValue> arguments(1);
        arguments.getArray()[0].Name = "Hidden";
        // Made hidden unless it is to be seen now: a document loaded hidden
        // and shown later lacks some of the office's panes.
        arguments.getArray()[0].Value <<= !(withWindow && impl_->visible_);
        Impl::Presentation p;
        p.document = loader->loadComponentFromURL("private:factory/simpress", "_blank", 0, arguments);
        if (!p.document.is()) throw HostError(DISP_E_EXCEPTION, "Add : the office made no presentation.");
        // Id and name are taken only once the document exists, so a failed load uses up neither.
        p.id = impl_->nextPresentation_++;
        p.name = "Presentation" + std::to_string(++impl_->namesGiven_);
        p.withWindow = withWindow;
        Reference<css::frame::XModel> model(p.document, UNO_QUERY_THROW);
        Reference<css::frame::XController> controller = model->getCurrentController();
        if (controller.is()) p.frame = controller->getFrame();
        Reference<css::frame::XTitle> title(p.frame, UNO_QUERY);
        if (title.is()) title->setTitle(ToOUString(p.name));
        impl_->presentations_.push_back(std::move(p));
        // Taken after push_back, which has moved p away and may have moved the whole vector; p
        // must not be used from here on.
        Impl::Presentation& added = impl_->presentations_.back();
        // Gives the pages the office puts into a new presentation their ids and states.
        impl_->Sync(added);
        if (withWindow && impl_->visible_) impl_->ShowWindow(added, true);
        impl_->active_ = added.id;
        return added.id;
    });
}

std::optional<PresentationId> OfficeBackend::ActivePresentation() {
    return impl_->Guard("ActivePresentation", [&] { return impl_->active_; });
}

bool OfficeBackend::IsOpen(PresentationId presentation) {
    return impl_->Guard("Presentation", [&] {
        return std::any_of(impl_->presentations_.begin(), impl_->presentations_.end(),
                           [&](const Impl::Presentation& p) { return p.id == presentation; });
    });
}

std::string OfficeBackend::Name(PresentationId presentation) {
    return impl_->Guard("Name", [&] { return impl_->Find(presentation).name; });
}

void OfficeBackend::Close(PresentationId presentation) {
    impl_->Guard("Close", [&] {
        auto& all = impl_->presentations_;
        // Called only for its exception: past this line the id is known to be in the list, so the
        // iterator below can be dereferenced.
        impl_->Find(presentation);
        auto it =
            std::find_if(all.begin(), all.end(), [&](const Impl::Presentation& e) { return e.id == presentation; });
        // Forget it first: after close it is gone, whatever the office says.
        Impl::Presentation closing = *it;
        all.erase(it);
        if (impl_->active_ == presentation) {
            impl_->active_.reset();
            if (!all.empty()) impl_->active_ = all.back().id;
        }
        impl_->CloseDocument(closing);
    });
}

std::vector<SlideId> OfficeBackend::Slides(PresentationId presentation) {
    return impl_->Guard("Slides", [&] {
        std::vector<SlideId> ids;
        for (const auto& entry : impl_->Sync(impl_->Find(presentation))) ids.push_back(entry.first);
        return ids;
    });
}

SlideId OfficeBackend::AddSlide(PresentationId presentation, int index, int layout) {
    return impl_->Guard("Add", [&] {
        Impl::Presentation& p = impl_->Find(presentation);
        // Brings p.pages up to date, which MakeRoomAtTheFront relies on, and tells whether there
        // is a first page to copy.
        const auto before = impl_->Sync(p);
        Reference<css::drawing::XDrawPage> page;
        // index counts from 1. For 3 the office is given 1, the index of the second page, and the
        // new page becomes the third. For 1 in an empty presentation there is nothing to copy, and
        // max turns -1 into 0.
        if (index == 1 && !before.empty()) {
            page = impl_->MakeRoomAtTheFront(p);
        } else {
            // The office inserts a new page after the page at the index it is given.
            page = impl_->Pages(p)->insertNewByIndex(std::max(index - 2, 0));
        }
        Reference<css::beans::XPropertySet> properties(page, UNO_QUERY_THROW);
        // layout counts from 1 and the table from 0: 11 reads entry 10, AutoLayout 19. Outside 1
        // to 12, at() throws and Guard reports it as a failure of Add.
        properties->setPropertyValue("Layout", Any(kOfficeLayouts.at(static_cast<std::size_t>(layout - 1))));
        // Gives an inserted page its id; one made at the front has its id already. The search goes
        // by page, not position, so it works for both.
        const auto after = impl_->Sync(p);
        for (const auto& [id, known] : after) {
            if (known == page) {
                // Needed above all for a slide made at the front, whose state still says 12
                // because Sync has not read its layout from the page.
                impl_->StateOf(p, id).layout = layout;
                return id;
            }
        }
        throw HostError(DISP_E_EXCEPTION, "Add : the office did not keep the new slide.");
    });
}

int OfficeBackend::Layout(PresentationId presentation, SlideId slide) {
    return impl_->Guard("Layout", [&] {
        Impl::Presentation& p = impl_->Find(presentation);
        // The page is not used: the call syncs, and throws if the slide is gone. The answer is the
        // remembered layout, so a change the user makes in the office later does not show.
        impl_->PageOf(p, slide);
        return impl_->StateOf(p, slide).layout;
    });
}

std::int32_t OfficeBackend::SchemeColor(PresentationId presentation, SlideId slide, SchemeEntry entry) {
    return impl_->Guard("RGB", [&] {
        Impl::Presentation& p = impl_->Find(presentation);
        Reference<css::drawing::XDrawPage> page = impl_->PageOf(p, slide);
        // Entries count from 1. The remembered colour is the answer when the page has no definite
        // one to give.
        const std::int32_t kept = impl_->StateOf(p, slide).scheme.at(static_cast<std::size_t>(entry) - 1);
        if (entry == SchemeEntry::Background) {
            Reference<css::beans::XPropertySet> properties(page, UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> background(properties->getPropertyValue("Background"), UNO_QUERY);
            css::drawing::FillStyle style = css::drawing::FillStyle_NONE;
            sal_Int32 colour = 0;
            // Only a solid fill has a single colour to report; a page with a gradient, a picture
            // or no fill gives the remembered one.
            if (background.is() && (background->getPropertyValue("FillStyle") >>= style) &&
                style == css::drawing::FillStyle_SOLID && (background->getPropertyValue("FillColor") >>= colour))
                return SwapRedBlue(colour);
            return kept;
        }
        if (entry == SchemeEntry::Foreground || entry == SchemeEntry::Title) {
            std::vector<Reference<css::beans::XPropertySet>> shapes;
            CollectTextShapes(Reference<css::drawing::XShapes>(page, UNO_QUERY_THROW), entry == SchemeEntry::Title,
                              shapes);
            for (const auto& shape : shapes) {
                sal_Int32 colour = -1;
                // The first shape with a definite colour decides; -1 stands for none and is passed
                // over.
                if ((shape->getPropertyValue("CharColor") >>= colour) && colour != -1) return SwapRedBlue(colour);
            }
        }
        return kept;
    });
}

void OfficeBackend::SetSchemeColor(PresentationId presentation, std::span<const SlideId> slides, SchemeEntry entry,
                                   std::int32_t rgb) {
    impl_->Guard("RGB", [&] {
        Impl::Presentation& p = impl_->Find(presentation);
        // The office gets the swapped value, while the slide's state keeps rgb as the host passed
        // it.
        const sal_Int32 colour = SwapRedBlue(rgb);
        for (SlideId slide : slides) {
            // Slides are changed one after another: if one is no longer there, the exception
            // leaves those before it changed and those after it untouched.
            Reference<css::drawing::XDrawPage> page = impl_->PageOf(p, slide);
            if (entry == SchemeEntry::Background) {
                Reference<css::lang::XMultiServiceFactory> factory(p.document, UNO_QUERY_THROW);
                Reference<css::beans::XPropertySet> background(
                    factory->createInstance("com.sun.star.drawing.Background"), UNO_QUERY_THROW);
                background->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_SOLID));
                background->setPropertyValue("FillColor", Any(colour));
                Reference<css::beans::XPropertySet>(page, UNO_QUERY_THROW)
                    ->setPropertyValue("Background", Any(background));
            } else if (entry == SchemeEntry::Foreground || entry == SchemeEntry::Title) {
                std::vector<Reference<css::beans::XPropertySet>> shapes;
                CollectTextShapes(Reference<css::drawing::XShapes>(page, UNO_QUERY_THROW), entry == SchemeEntry::Title,
                                  shapes);
                // Colours all matching shapes, those in groups too. With no such shape the colour
                // lives only in the slide's state, which SchemeColor then returns.
                for (const auto& shape : shapes) shape->setPropertyValue("CharColor", Any(colour));
            }
            // Comes last, so the state changes only after the office has accepted the colour. For
            // the other entries this is the whole effect.
            impl_->StateOf(p, slide).scheme.at(static_cast<std::size_t>(entry) - 1) = rgb;
        }
    });
}

pid_t OfficeBackend::ProcessId() const {
    // Goes round Guard, so it can be asked after Quit or a lost bridge.
    return impl_->process_->Id();
}

int OfficeBackend::PageCount(PresentationId presentation) {
    return impl_->Guard("Slides",
                        [&] { return static_cast<int>(impl_->Pages(impl_->Find(presentation))->getCount()); });
}

std::optional<std::int32_t> OfficeBackend::PageFillColor(PresentationId presentation, int page) {
    // Reads the page by its index from 0 and returns the office's own value, without the swap
    // SchemeColor makes and without falling back on the remembered colour. The return type is
    // spelled out because the two returns differ in type.
    return impl_->Guard("Background", [&]() -> std::optional<std::int32_t> {
        Reference<css::beans::XPropertySet> properties(impl_->Page(impl_->Find(presentation), page), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> background(properties->getPropertyValue("Background"), UNO_QUERY);
        css::drawing::FillStyle style = css::drawing::FillStyle_NONE;
        sal_Int32 colour = 0;
        if (!background.is() || !(background->getPropertyValue("FillStyle") >>= style) ||
            style != css::drawing::FillStyle_SOLID || !(background->getPropertyValue("FillColor") >>= colour))
            return std::nullopt;
        return colour;
    });
}

std::vector<std::int32_t> OfficeBackend::TextColors(PresentationId presentation, int page, bool titles) {
    return impl_->Guard("CharColor", [&] {
        std::vector<Reference<css::beans::XPropertySet>> shapes;
        CollectTextShapes(
            Reference<css::drawing::XShapes>(impl_->Page(impl_->Find(presentation), page), UNO_QUERY_THROW), titles,
            shapes);
        std::vector<std::int32_t> colours;
        for (const auto& shape : shapes) {
            sal_Int32 colour = -1;
            // A failed extraction leaves -1, so the result has one entry for each shape found.
            shape->getPropertyValue("CharColor") >>= colour;
            colours.push_back(colour);
        }
        return colours;
    });
}

bool OfficeBackend::WindowShown(PresentationId presentation) {
    return impl_->Guard("Visible", [&] {
        Impl::Presentation& p = impl_->Find(presentation);
        if (!p.frame.is()) return false;
        Reference<css::awt::XWindow2> window(p.frame->getContainerWindow(), UNO_QUERY);
        // Asks the office's window itself, so hiding it there shows here though Visible() stays as
        // it was set.
        return window.is() && window->isVisible();
    });
}

int OfficeBackend::PageLayout(PresentationId presentation, int page) {
    return impl_->Guard("Layout", [&] {
        Reference<css::beans::XPropertySet> properties(impl_->Page(impl_->Find(presentation), page), UNO_QUERY_THROW);
        // The result is the office's AutoLayout number, not the host's, and -1 if it cannot be
        // read.
        sal_Int16 layout = -1;
        properties->getPropertyValue("Layout") >>= layout;
        return static_cast<int>(layout);
    });
}

std::string OfficeBackend::WindowTitle(PresentationId presentation) {
    return impl_->Guard("Name", [&] {
        // Unlike WindowShown, this throws when the presentation has no frame.
        Reference<css::frame::XTitle> title(impl_->Find(presentation).frame, UNO_QUERY_THROW);
        return ToUtf8(title->getTitle());
    });
}

void OfficeBackend::CloseInOffice(PresentationId presentation) {
    // Leaves the entry in presentations_, as when the user closes the document in the office;
    // Close would remove it first.
    impl_->Guard("Close", [&] { impl_->CloseDocument(impl_->Find(presentation)); });
}

}  // namespace office
