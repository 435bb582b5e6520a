/*
 * Ties the host's slide ids to the office's pages: pages_ keeps the order, slides_ what is cached
 * for each id. PageOf, PropertiesOf and TextShapesOf go through Current(), which matches the pages
 * anew once the watch has counted a change since seen_. Colour changes and inserted pages run as
 * one page job or, without pageJob_, as direct calls under an OwnChange; both ways keep the watch
 * quiet and end in Settled(). A lock on the views is shared by successive changes until the
 * callback given to leaveForLater_ drops it or, without leaveForLater_, until the change ends.
 */
#include "hosts/office/PageMap.h"

#include "hosts/office/OfficeErrors.h"
#include "hosts/office/SlideLayouts.h"
#include "hosts/office/inside/PageJobArguments.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <algorithm>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using hosts::SlideId;

// nextSlide is kept as a pointer to the caller's counter, which must outlive the map.
PageMap::PageMap(DocumentRef document, DocumentWatch watch, const std::array<std::int32_t, 8>& standardScheme,
                 SlideId& nextSlide, LeaveForLater leaveForLater, PageJobRef pageJob)
    : document_(std::move(document)),
      watch_(std::move(watch)),
      standardScheme_(standardScheme),
      nextSlide_(&nextSlide),
      leaveForLater_(std::move(leaveForLater)),
      pageJob_(std::move(pageJob)) {}

PageMap::OwnChange::OwnChange(PageMap& map) : quiet_(map.watch_), map_(map) {
    // A lock still held from an earlier change is used again rather than taken twice.
    if (!map.locked_->has_value()) map.HoldViews(true);
}

// lockNow is false when the page job has already locked the views and this side only takes over
// the lock. The callback holds a weak pointer, so one that runs after the map has gone finds
// nothing and does nothing.
void PageMap::HoldViews(bool lockNow) {
    locked_->emplace(document_, lockNow);
    if (leaveForLater_)
        leaveForLater_([locked = std::weak_ptr(locked_)] {
            if (const auto held = locked.lock()) held->reset();
        });
}

Any PageMap::InOffice(std::vector<css::beans::NamedValue> arguments, bool lockUnseen) {
    const DocumentWatch::Quiet quiet = watch_.OwnChanges(true);
    // The job is asked to lock only when no lock is held yet, and for a document without views
    // only when the caller insists, as Insert does and SetColours does not.
    const bool lock = (viewed_ || lockUnseen) && !locked_->has_value();
    arguments.push_back(inside::Argument(inside::kDocument, Any(Model())));
    arguments.push_back(inside::Argument(inside::kLock, Any(lock)));
    if (quiet.Outermost()) arguments.push_back(inside::Argument(inside::kListener, Any(watch_.ChangeListener())));
    Any result;
    try {
        result = pageJob_->execute(
            css::uno::Sequence<css::beans::NamedValue>(arguments.data(), static_cast<sal_Int32>(arguments.size())));
    } catch (...) {
        // The job has let go of a lock of its own; one taken before goes now.
        LetViewsGoOn();
        throw;
    }
    if (lock) HoldViews(false);
    if (!leaveForLater_) LetViewsGoOn();
    return result;
}

void PageMap::SetColours(const ColourChange& change) {
    if (!change.pages.hasElements() && !change.shapes.hasElements()) return;
    if (pageJob_.is()) {
        InOffice({inside::Argument(inside::kOperation, Any(rtl::OUString::createFromAscii(inside::kColours))),
                  inside::Argument(inside::kPages, Any(change.pages)),
                  inside::Argument(inside::kFill, Any(sal_Int32(change.fill))),
                  inside::Argument(inside::kShapes, Any(change.shapes)),
                  inside::Argument(inside::kTextColour, Any(sal_Int32(change.textColour)))},
                 false);
    } else {
        // Ends with this block, so the lock is released or left for later before Settled() runs.
        const OwnChange own = OwnChanges();
        ApplyColours(Factory(), change);
    }
    Settled();
}

PageMap::OwnChange::~OwnChange() {
    // A count above exceptions_ means that the change is being left by a throw: the views are then
    // let go at once, not later.
    if (std::uncaught_exceptions() > exceptions_ || !map_.leaveForLater_) map_.LetViewsGoOn();
}

void PageMap::ForgetViews() {
    // Forget has to come before the reset, which destroys the object it is called on.
    if (locked_->has_value()) (*locked_)->Forget();
    locked_->reset();
}

const Reference<css::frame::XModel>& PageMap::Model() {
    if (!model_.is()) model_.set(document_, UNO_QUERY_THROW);
    return model_;
}

const FactoryRef& PageMap::Factory() {
    if (!factory_.is()) factory_.set(document_, UNO_QUERY_THROW);
    return factory_;
}

const Reference<css::drawing::XDrawPages>& PageMap::Pages() {
    if (!drawPages_.is())
        drawPages_ = Reference<css::drawing::XDrawPagesSupplier>(document_, UNO_QUERY_THROW)->getDrawPages();
    return drawPages_;
}

PageState PageMap::NewState(const PageRef& page) const {
    PageState state{.scheme = standardScheme_, .texts = {}, .page = page, .properties = {}};
    state.properties.set(page, UNO_QUERY);
    sal_Int16 layout = 20;
    // When the layout cannot be read, state.layout keeps the default of PageState.
    if (state.properties.is() && (state.properties->getPropertyValue("Layout") >>= layout))
        state.layout = HostLayoutOf(layout);
    return state;
}

// Every page of the office, each matched by identity with the one it was (the
// office hands out one proxy per page), the rest given new ids.
void PageMap::Rebuild() {
    // Read before the walk, not after it: if the count is 7 here and a change makes it 8 while the
    // pages are read, seen_ becomes 7 and the next Current() rebuilds again.
    const std::uint64_t changes = watch_.Changes();
    // Bare addresses serve as keys because pages_ still holds a reference to each of these pages,
    // so no new page can have the address of an old one.
    std::unordered_map<css::drawing::XDrawPage*, SlideId> known;
    for (const Entry& e : pages_) known.emplace(e.page.get(), e.id);
    const Reference<css::drawing::XDrawPages>& pages = Pages();
    const sal_Int32 count = pages->getCount();
    std::vector<Entry> now;
    now.reserve(static_cast<std::size_t>(count));
    std::unordered_map<SlideId, PageState> states;
    for (sal_Int32 i = 0; i < count; ++i) {
        PageRef page(pages->getByIndex(i), UNO_QUERY_THROW);
        const auto found = known.find(page.get());
        if (found != known.end()) {
            auto kept = slides_.find(found->second);
            // The scheme, layout and properties known for the slide carry over; only a page
            // without a kept state is read afresh.
            PageState state = kept != slides_.end() ? std::move(kept->second) : NewState(page);
            // Whatever changed may have been the shapes.
            state.texts = {};
            state.page = page;
            states.emplace(found->second, std::move(state));
            now.push_back({found->second, page});
        } else {
            const SlideId id = (*nextSlide_)++;
            states.emplace(id, NewState(page));
            now.push_back({id, page});
        }
    }
    pages_ = std::move(now);
    // Ids whose pages are gone drop out here, and StateOf throws SlideDeleted for them from now
    // on. References into the old slides_ end here too.
    slides_ = std::move(states);
    built_ = true;
    seen_ = changes;
    ++rebuilds_;
}

const std::vector<PageMap::Entry>& PageMap::Current() {
    if (!built_ || watch_.Changes() != seen_) Rebuild();
    return pages_;
}

PageRef PageMap::PageOf(SlideId slide) {
    Current();
    return StateOf(slide).page;
}

// The reference points into slides_ and does not survive the next Rebuild.
const PropertiesRef& PageMap::PropertiesOf(SlideId slide) {
    Current();
    PageState& state = StateOf(slide);
    if (!state.properties.is()) state.properties.set(state.page, UNO_QUERY_THROW);
    return state.properties;
}

// Does not call Current() itself, so Insert can use it halfway through its own change without
// setting off a Rebuild.
PageState& PageMap::StateOf(SlideId slide) {
    auto it = slides_.find(slide);
    if (it == slides_.end()) throw SlideDeleted();
    return it->second;
}

const TextShapes& PageMap::TextShapesOf(SlideId slide, bool titles) {
    const PageRef page = PageOf(slide);
    auto& texts = StateOf(slide).texts[titles ? 1 : 0];
    // An unset entry means not searched yet; an empty list means searched and none found, and is
    // not searched again.
    if (!texts) texts = FindTextShapes(page, titles);
    return *texts;
}

void PageMap::LookUpTextShapes(std::span<const SlideId> slides, bool titles) {
    if (!pageJob_.is()) return;  // TextShapesOf looks each up as it is asked for
    Current();
    std::vector<PageState*> wanted;
    std::vector<PageRef> searched;
    for (const SlideId slide : slides) {
        PageState& state = StateOf(slide);
        // Slides already searched are left out, and so are repeats: for 3, 5, 3 with 5 already
        // known, one page is sent.
        if (state.texts[titles ? 1 : 0] || std::find(wanted.begin(), wanted.end(), &state) != wanted.end()) continue;
        wanted.push_back(&state);
        searched.push_back(state.page);
    }
    if (wanted.empty()) return;
    const css::beans::NamedValue arguments[] = {
        inside::Argument(inside::kOperation, Any(rtl::OUString::createFromAscii(inside::kTextShapes))),
        inside::Argument(inside::kDocument, Any(Model())),
        inside::Argument(inside::kSearched,
                         Any(css::uno::Sequence<PageRef>(searched.data(), static_cast<sal_Int32>(searched.size())))),
        inside::Argument(inside::kTitles, Any(titles))};
    css::uno::Sequence<PropertiesList> found;
    pageJob_->execute(css::uno::Sequence<css::beans::NamedValue>(arguments, std::size(arguments))) >>= found;
    // The answers are matched to the slides by position alone, so the counts must agree. An answer
    // of another type leaves found empty and fails here as well, since wanted is not.
    if (static_cast<std::size_t>(found.getLength()) != wanted.size())
        throw Failure("The office did not say which shapes hold text");
    for (std::size_t i = 0; i < wanted.size(); ++i)
        wanted[i]->texts[titles ? 1 : 0].emplace(found[static_cast<sal_Int32>(i)].begin(),
                                                 found[static_cast<sal_Int32>(i)].end());
}

SlideId PageMap::Insert(int index, int layout) {
    const bool first = index == 1 && !Current().empty();
    // The office inserts a new page after the page at the index it is given.
    const sal_Int32 after = first ? kFirstPage : std::max(index - 2, 0);
    const PageRef firstPage = first ? pages_.front().page : PageRef();
    const sal_Int16 officeLayout = OfficeLayoutOf(layout);
    NewPage made;
    if (pageJob_.is()) {
        css::uno::Sequence<PageRef> pages;
        InOffice({inside::Argument(inside::kOperation, Any(rtl::OUString::createFromAscii(inside::kInsertPage))),
                  inside::Argument(inside::kDrawPages, Any(Pages())), inside::Argument(inside::kFirst, Any(firstPage)),
                  inside::Argument(inside::kAfter, Any(after)), inside::Argument(inside::kLayout, Any(officeLayout))},
                 true) >>= pages;
        // The second page is the copy of the old first page, and is needed only when the new slide
        // goes in front.
        if (pages.getLength() != 2 || !pages[0].is() || (first && !pages[1].is()))
            throw Failure("The office made no slide");
        made = {.page = pages[0], .movedFirst = pages[1]};
    } else {
        const OwnChange own = OwnChanges();
        if (!duplicator_.is() && first) duplicator_.set(document_, UNO_QUERY_THROW);
        made = InsertPage(Pages(), duplicator_, firstPage, after, officeLayout);
    }
    // Taken only once the page exists, so a failed insert uses up no id.
    SlideId id = (*nextSlide_)++;
    if (first) {
        // The slide the first page showed carries on in its copy, with its
        // id; the first page, emptied, is the new slide, and its properties
        // stay its own.
        PageState& moved = StateOf(pages_.front().id);
        PropertiesRef properties = std::move(moved.properties);
        // Left empty so that PropertiesOf asks the copy for its own properties; the cached text
        // shapes belonged to the old page and go as well.
        moved.properties.clear();
        moved.texts = {};
        moved.page = made.movedFirst;
        // Must come before the insert below, while front() is still the old slide. With A on p1
        // and B on p2 the list becomes the new slide on p1, A on the copy, B on p2.
        pages_.front().page = made.movedFirst;
        slides_.emplace(
            id,
            PageState{.scheme = standardScheme_, .texts = {}, .page = made.page, .properties = std::move(properties)});
        pages_.insert(pages_.begin(), {id, made.page});
    } else {
        // The place in pages_ counts from 0: index 3 gives 2, and an index past the end appends.
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(index - 1, 0)), pages_.size());
        slides_.emplace(id, PageState{.scheme = standardScheme_, .texts = {}, .page = made.page, .properties = {}});
        pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), {id, made.page});
    }
    // The host's own layout number is kept as it was asked for, not translated back from the
    // office's.
    StateOf(id).layout = layout;
    Settled();
    return id;
}

}  // namespace hosts::office
