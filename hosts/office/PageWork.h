// The host's own changes to an Impress document's pages, as calls on the
// office's objects. The same code runs in the host's process, where each call
// is a round trip over the connection, and inside the office's process
// (hosts/office/inside), where the whole change is one call.
#pragma once

#include "hosts/office/PageColours.h"

#include <com/sun/star/drawing/XDrawPageDuplicator.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>

#include <cstdint>

namespace hosts::office {

// Pages' backgrounds set to one solid fill, shapes' text to one colour
// (0x00RRGGBB); either list may be empty.
struct ColourChange {
    PropertiesList pages;
    std::int32_t fill = 0;
    PropertiesList shapes;
    std::int32_t textColour = 0;
};
// document: the pages' document, which makes the fill (each page takes a copy of it).
void ApplyColours(const FactoryRef& document, const ColourChange& change);

// Where a new page goes: after the page at an index (0-based), or first.
inline constexpr std::int32_t kFirstPage = -1;

struct NewPage {
    // The new page.
    PageRef page;
    // For a new first page: the first page's copy, which carries on the slide it showed.
    PageRef movedFirst;
};
// A new page with the office's layout. The office inserts a page only after
// another one: for a new first page (after kFirstPage), the first page is
// copied into the second place and then emptied to become the new one.
NewPage InsertPage(const com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPages>& pages,
                   const com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPageDuplicator>& duplicator,
                   const PageRef& first, std::int32_t after, std::int16_t layout);

}  // namespace hosts::office
