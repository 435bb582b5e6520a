// Which page of an Impress document is which slide of the host. The map is
// kept up to date as this host adds pages, so that a call touches only the
// pages it names; each page keeps its slide id, by the page's identity,
// however the pages move. When the office reports a change that was not this
// host's (the user's, in the office's window), the map is made again from the
// office's pages, and pages that came from elsewhere are given an id. Beside
// each slide it keeps what the office has no place for (the host's layout and
// the colour-scheme entries) and the page's properties and text shapes once
// looked up.
#pragma once

#include "hosts/Backend.h"
#include "hosts/office/ControllersLocked.h"
#include "hosts/office/DocumentWatch.h"
#include "hosts/office/InsideOffice.h"
#include "hosts/office/PageColours.h"
#include "hosts/office/PageWork.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace hosts::office {

struct PageState {
    int layout = 12;
    std::array<std::int32_t, 8> scheme{};
    // The page's text shapes, [0] the rest, [1] the titles; looked up when first needed.
    std::array<std::optional<TextShapes>, 2> texts;
    // The office's page, and its properties once asked for: each ask is a call into the office.
    PageRef page;
    PropertiesRef properties;
};

class PageMap {
public:
    struct Entry {
        hosts::SlideId id;
        PageRef page;
    };

    // How work is left for when the calls pause (OfficeCalls::Later); none:
    // it is done at once.
    using LeaveForLater = std::function<void(std::function<void()>)>;

    // nextSlide: the host's count of slide ids, shared by every presentation
    // so that an id is never given twice. pageJob: the office's page job,
    // which makes the host's changes in one call each; none: each call of a
    // change is made from here.
    PageMap(DocumentRef document, DocumentWatch watch, const std::array<std::int32_t, 8>& standardScheme,
            hosts::SlideId& nextSlide, LeaveForLater leaveForLater = {}, PageJobRef pageJob = {});

    const DocumentRef& Document() const { return document_; }
    const FactoryRef& Factory();
    const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& Model();
    const com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPages>& Pages();

    // The office's pages in order, each with its slide id.
    const std::vector<Entry>& Current();
    // The page of a slide; HostError (SlideDeleted) when it is no longer there.
    PageRef PageOf(hosts::SlideId slide);
    // The page's properties, asked for once.
    const PropertiesRef& PropertiesOf(hosts::SlideId slide);
    PageState& StateOf(hosts::SlideId slide);
    // The slide's text shapes (titles or the rest), looked up once.
    const TextShapes& TextShapesOf(hosts::SlideId slide, bool titles);
    // Looks up the text shapes of the slides not looked up yet, all at once
    // (one call with the page job).
    void LookUpTextShapes(std::span<const hosts::SlideId> slides, bool titles);
    // A new page at index (1-based, up to count + 1) with the host's layout; its slide id.
    hosts::SlideId Insert(int index, int layout);
    // Sets the colours, a change of the host's own (OwnChange).
    void SetColours(const ColourChange& change);
    // After this host changed the document: the changes reported so far were its own.
    void Settled() { seen_ = watch_.Changes(); }
    // For the host's own changes: the office does not report them one by one
    // meanwhile, and its views wait (their controllers locked) until the
    // changes are done. The views go on at once when a change fails, else
    // when the calls pause (leaveForLater): the changes of the calls that
    // follow at once (the rest of the remote's click) share the one wait,
    // and the views are brought up to date once.
    class OwnChange {
    public:
        explicit OwnChange(PageMap& map);
        ~OwnChange();
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

    private:
        DocumentWatch::Quiet quiet_;
        PageMap& map_;
        int exceptions_ = std::uncaught_exceptions();
    };
    [[nodiscard]] OwnChange OwnChanges() { return OwnChange(*this); }
    // The document has a view (a window of the office) from now on.
    void Viewed() { viewed_ = true; }
    // The views go on now, when they wait.
    void LetViewsGoOn() { locked_->reset(); }
    // Forgets that they wait, asking the office nothing (it is gone).
    void ForgetViews();
    // How often the map was made from all of the office's pages.
    std::size_t Rebuilds() const { return rebuilds_; }

private:
    void Rebuild();
    PageState NewState(const PageRef& page) const;
    // The views wait from now on, until the calls pause; lockNow false: the
    // page job has locked them.
    void HoldViews(bool lockNow);
    // One change of the host's own by the page job, as OwnChange makes it
    // here: arguments, with the document, the lock and the listener added.
    // A document nobody sees has no view to hold still, and is locked only
    // where lockUnseen says: the lock spares the office its work on every
    // page while pages are inserted, but for a change of colours it would
    // only cost the unlock's walk over every shape of the document.
    com::sun::star::uno::Any InOffice(std::vector<com::sun::star::beans::NamedValue> arguments, bool lockUnseen);

    DocumentRef document_;
    DocumentWatch watch_;
    FactoryRef factory_;
    com::sun::star::uno::Reference<com::sun::star::frame::XModel> model_;
    com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPages> drawPages_;
    com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPageDuplicator> duplicator_;
    std::array<std::int32_t, 8> standardScheme_;
    hosts::SlideId* nextSlide_;
    std::vector<Entry> pages_;
    std::unordered_map<hosts::SlideId, PageState> slides_;
    bool built_ = false;
    bool viewed_ = false;
    std::size_t rebuilds_ = 0;
    std::uint64_t seen_ = 0;
    LeaveForLater leaveForLater_;
    PageJobRef pageJob_;
    // The views' wait, shared with the work left to end it.
    std::shared_ptr<std::optional<ControllersLocked>> locked_ = std::make_shared<std::optional<ControllersLocked>>();
};

}  // namespace hosts::office
