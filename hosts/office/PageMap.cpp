#include "hosts/office/PageMap.h"

#include "hosts/office/OfficeErrors.h"
#include "hosts/office/SlideLayouts.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>

#include <algorithm>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using hosts::SlideId;

namespace {

// Leaves the page as a new one is: no shapes, no background of its own, no notes.
void EmptyPage(const PageRef& page, const PropertiesRef& properties) {
    Reference<css::drawing::XShapes> shapes(page, UNO_QUERY_THROW);
    for (sal_Int32 i = shapes->getCount(); i-- > 0;)
        shapes->remove(Reference<css::drawing::XShape>(shapes->getByIndex(i), UNO_QUERY_THROW));
    SetBackground(properties, PropertiesRef());
    Reference<css::presentation::XPresentationPage> presentationPage(page, UNO_QUERY);
    if (!presentationPage.is()) return;
    Reference<css::drawing::XShapes> notes(presentationPage->getNotesPage(), UNO_QUERY);
    for (sal_Int32 i = 0; notes.is() && i < notes->getCount(); ++i) {
        Reference<css::lang::XServiceInfo> shape(notes->getByIndex(i), UNO_QUERY);
        if (!shape.is() || !shape->supportsService("com.sun.star.presentation.NotesShape")) continue;
        Reference<css::text::XText> text(shape, UNO_QUERY);
        if (text.is()) text->setString("");
    }
}

}  // namespace

PageMap::PageMap(DocumentRef document, DocumentWatch watch, const std::array<std::int32_t, 8>& standardScheme,
                 SlideId& nextSlide, LeaveForLater leaveForLater)
    : document_(std::move(document)),
      watch_(std::move(watch)),
      standardScheme_(standardScheme),
      nextSlide_(&nextSlide),
      leaveForLater_(std::move(leaveForLater)) {}

PageMap::OwnChange::OwnChange(PageMap& map) : quiet_(map.watch_), map_(map) {
    if (map.locked_->has_value()) return;
    map.locked_->emplace(map.document_);
    if (map.leaveForLater_)
        map.leaveForLater_([locked = std::weak_ptr(map.locked_)] {
            if (const auto held = locked.lock()) held->reset();
        });
}

PageMap::OwnChange::~OwnChange() {
    if (std::uncaught_exceptions() > exceptions_ || !map_.leaveForLater_) map_.LetViewsGoOn();
}

void PageMap::ForgetViews() {
    if (locked_->has_value()) (*locked_)->Forget();
    locked_->reset();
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
    if (state.properties.is() && (state.properties->getPropertyValue("Layout") >>= layout))
        state.layout = HostLayoutOf(layout);
    return state;
}

// Every page of the office, each matched by identity with the one it was (the
// office hands out one proxy per page), the rest given new ids.
void PageMap::Rebuild() {
    const std::uint64_t changes = watch_.Changes();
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

const PropertiesRef& PageMap::PropertiesOf(SlideId slide) {
    Current();
    PageState& state = StateOf(slide);
    if (!state.properties.is()) state.properties.set(state.page, UNO_QUERY_THROW);
    return state.properties;
}

PageState& PageMap::StateOf(SlideId slide) {
    auto it = slides_.find(slide);
    if (it == slides_.end()) throw SlideDeleted();
    return it->second;
}

const TextShapes& PageMap::TextShapesOf(SlideId slide, bool titles) {
    const PageRef page = PageOf(slide);
    auto& texts = StateOf(slide).texts[titles ? 1 : 0];
    if (!texts) texts = FindTextShapes(page, titles);
    return *texts;
}

SlideId PageMap::Insert(int index, int layout) {
    const bool empty = Current().empty();
    const OwnChange own = OwnChanges();
    SlideId id = 0;
    PageRef page;
    if (index == 1 && !empty) {
        page = MakeRoomAtTheFront();
        id = pages_.front().id;
    } else {
        // The office inserts a new page after the page at the index it is given.
        page = Pages()->insertNewByIndex(std::max(index - 2, 0));
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(index - 1, 0)), pages_.size());
        id = (*nextSlide_)++;
        slides_.emplace(id, PageState{.scheme = standardScheme_, .texts = {}, .page = page, .properties = {}});
        pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), {id, page});
    }
    PageState& state = StateOf(id);
    if (!state.properties.is()) state.properties.set(page, UNO_QUERY_THROW);
    state.properties->setPropertyValue("Layout", Any(OfficeLayoutOf(layout)));
    state.layout = layout;
    Settled();
    return id;
}

// The office can insert a page only after another one. For a new first
// slide, the first page is copied into the second place, where the slide it
// showed carries on (with its id); the first page itself is then emptied to
// become the new slide.
PageRef PageMap::MakeRoomAtTheFront() {
    PageRef first = pages_.front().page;
    if (!duplicator_.is()) duplicator_.set(document_, UNO_QUERY_THROW);
    PageRef copy = duplicator_->duplicate(first);
    if (!copy.is()) throw Failure("The office did not copy the first slide");
    pages_.front().page = copy;
    PageState& moved = StateOf(pages_.front().id);
    // The first page's properties stay the first page's: they go with the new slide.
    PropertiesRef properties = moved.properties;
    moved.properties.clear();
    if (!properties.is()) properties.set(first, UNO_QUERY_THROW);
    moved.texts = {};
    moved.page = copy;
    EmptyPage(first, properties);
    const SlideId id = (*nextSlide_)++;
    slides_.emplace(id, PageState{.scheme = standardScheme_, .texts = {}, .page = first, .properties = properties});
    pages_.insert(pages_.begin(), {id, first});
    return first;
}

}  // namespace hosts::office
