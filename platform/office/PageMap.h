// Which page of an Impress document is which slide of the host: each page
// the host has seen keeps its slide id, by the page's identity, however the
// pages move; pages that came from elsewhere (the user) are given one. Beside
// each slide it keeps what the office has no place for: the host's layout
// and the colour-scheme entries.
#pragma once

#include "Backend.h"
#include "PageColours.h"

#include <com/sun/star/drawing/XDrawPages.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace office {

struct SlideState {
    int layout = 12;
    std::array<std::int32_t, 8> scheme{};
};

class PageMap {
public:
    using Entry = std::pair<pphost::SlideId, PageRef>;

    // nextSlide: the host's count of slide ids, shared by every presentation
    // so that an id is never given twice.
    PageMap(DocumentRef document, const std::array<std::int32_t, 8>& standardScheme, pphost::SlideId& nextSlide);

    const DocumentRef& Document() const { return document_; }
    com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPages> Pages() const;

    // The office's pages in order, each with its slide id.
    const std::vector<Entry>& Sync();
    // The page of a slide; HostError when it is no longer there.
    PageRef PageOf(pphost::SlideId slide);
    SlideState& StateOf(pphost::SlideId slide);
    // A new page at index (1-based, up to count + 1) with the host's layout; its slide id.
    pphost::SlideId Insert(int index, int layout);

private:
    PageRef MakeRoomAtTheFront();

    DocumentRef document_;
    std::array<std::int32_t, 8> standardScheme_;
    pphost::SlideId* nextSlide_;
    std::vector<Entry> pages_;
    std::map<pphost::SlideId, SlideState> slides_;
};

}  // namespace office
