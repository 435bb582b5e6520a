/*
 * Pairs the pages of an Impress document with the host's slide ids. Sync rebuilds the list from
 * the document's current pages, recognising a page by object identity against the previous list;
 * PageOf and Insert go through it and so see what was moved, added or deleted in the office
 * itself. StateOf does not sync: it answers from the states as the last Sync or insertion left
 * them. New ids come from a counter held by pointer, which must outlive the map.
 */
#include "PageMap.h"

#include "OfficeErrors.h"
#include "SlideLayouts.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>

#include <algorithm>

namespace office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using pphost::SlideId;

namespace {

// Leaves the page as a new one is: no shapes, no background of its own, no notes.
void EmptyPage(const DocumentRef& document, const PageRef& page) {
    Reference<css::drawing::XShapes> shapes(page, UNO_QUERY_THROW);
    // Counts down, because a removal shifts the indices of the shapes after it.
    for (sal_Int32 i = shapes->getCount(); i-- > 0;)
        shapes->remove(Reference<css::drawing::XShape>(shapes->getByIndex(i), UNO_QUERY_THROW));
    SetBackground(document, page, std::nullopt);
    Reference<css::presentation::XPresentationPage> presentationPage(page, UNO_QUERY);
    if (!presentationPage.is()) return;
    Reference<css::drawing::XShapes> notes(presentationPage->getNotesPage(), UNO_QUERY);
    for (sal_Int32 i = 0; notes.is() && i < notes->getCount(); ++i) {
        Reference<css::lang::XServiceInfo> shape(notes->getByIndex(i), UNO_QUERY);
        Reference<css::text::XText> text(shape, UNO_QUERY);
        // The shapes on the notes page stay; only the text of the notes placeholder is emptied.
        if (shape.is() && text.is() && shape->supportsService("com.sun.star.presentation.NotesShape"))
            text->setString("");
    }
}

}  // namespace

PageMap::PageMap(DocumentRef document, const std::array<std::int32_t, 8>& standardScheme, SlideId& nextSlide)
    : document_(std::move(document)), standardScheme_(standardScheme), nextSlide_(&nextSlide) {}

Reference<css::drawing::XDrawPages> PageMap::Pages() const {
    Reference<css::drawing::XDrawPagesSupplier> supplier(document_, UNO_QUERY_THROW);
    return supplier->getDrawPages();
}

const std::vector<PageMap::Entry>& PageMap::Sync() {
    Reference<css::drawing::XDrawPages> pages = Pages();
    const sal_Int32 count = pages->getCount();
    std::vector<Entry> now;
    for (sal_Int32 i = 0; i < count; ++i) {
        PageRef page(pages->getByIndex(i), UNO_QUERY_THROW);
        // A page found in the last list keeps its id wherever it stands now. One that was absent
        // for a single Sync is no longer in that list, so it would come back with a new id.
        auto known = std::find_if(pages_.begin(), pages_.end(), [&](const Entry& e) { return e.second == page; });
        if (known != pages_.end()) {
            now.emplace_back(known->first, page);
            continue;
        }
        const SlideId id = (*nextSlide_)++;
        SlideState state{.scheme = standardScheme_};
        Reference<css::beans::XPropertySet> properties(page, UNO_QUERY);
        if (properties.is()) {
            sal_Int16 layout = 20;
            // If the value does not read as a short, the state keeps SlideState's default layout,
            // 12.
            if (properties->getPropertyValue("Layout") >>= layout) state.layout = HostLayoutOf(layout);
        }
        slides_.emplace(id, state);
        now.emplace_back(id, page);
    }
    // Drops the state of slides whose page has gone, so a later StateOf for them throws
    // SlideDeleted.
    for (auto it = slides_.begin(); it != slides_.end();) {
        const bool present = std::any_of(now.begin(), now.end(), [&](const Entry& e) { return e.first == it->first; });
        it = present ? std::next(it) : slides_.erase(it);
    }
    // Replaced only now: if an office call above throws, the old list still stands, and states
    // already added under unlisted ids are erased by the next complete Sync.
    pages_ = std::move(now);
    return pages_;
}

PageRef PageMap::PageOf(SlideId slide) {
    for (const auto& [id, page] : Sync())
        if (id == slide) return page;
    throw SlideDeleted();
}

// The reference stays good while other slides come and go, since map nodes do not move, but ends
// when a Sync erases this slide.
SlideState& PageMap::StateOf(SlideId slide) {
    auto it = slides_.find(slide);
    if (it == slides_.end()) throw SlideDeleted();
    return it->second;
}

// The host counts from 1 and the office from 0: index 4 passes 2, the third page, and the new page
// becomes the fourth. In an empty document index 1 gives -1, which is raised to 0.
SlideId PageMap::Insert(int index, int layout) {
    // Besides telling whether there are pages, this brings pages_ up to date for
    // MakeRoomAtTheFront, which reads its first entry.
    const bool empty = Sync().empty();
    PageRef page;
    if (index == 1 && !empty) {
        page = MakeRoomAtTheFront();
    } else {
        // The office inserts a new page after the page at the index it is given.
        page = Pages()->insertNewByIndex(std::max(index - 2, 0));
    }
    Reference<css::beans::XPropertySet> properties(page, UNO_QUERY_THROW);
    properties->setPropertyValue("Layout", Any(OfficeLayoutOf(layout)));
    // This Sync gives a page inserted by the office its id; one from MakeRoomAtTheFront is already
    // listed with its own.
    for (const auto& [id, known] : Sync()) {
        if (known == page) {
            // The host's own layout number replaces the one Sync worked out from the page's Layout
            // property.
            StateOf(id).layout = layout;
            return id;
        }
    }
    throw Failure("The office did not keep the new slide");
}

// The office can insert a page only after another one. For a new first
// slide, the first page is copied into the second place, where the slide it
// showed carries on (with its id); the first page itself is then emptied to
// become the new slide.
PageRef PageMap::MakeRoomAtTheFront() {
    // Needs a list that is not empty and has just been synced.
    PageRef first = pages_.front().second;
    Reference<css::drawing::XDrawPageDuplicator> duplicator(document_, UNO_QUERY_THROW);
    PageRef copy = duplicator->duplicate(first);
    if (!copy.is()) throw Failure("The office did not copy the first slide");
    // The old slide's id moves to the copy before the original is emptied, so if emptying throws,
    // that slide still points at a page with its content.
    pages_.front().second = copy;
    EmptyPage(document_, first);
    const SlideId id = (*nextSlide_)++;
    slides_.emplace(id, SlideState{.scheme = standardScheme_});
    // Listed by hand in front, so that the next Sync knows both pages and gives out no further id.
    pages_.insert(pages_.begin(), {id, first});
    return first;
}

}  // namespace office
