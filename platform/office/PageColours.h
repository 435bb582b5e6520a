// The colours of an Impress page as the office holds them: its background
// fill and the character colour of its text shapes. Colours here are the
// office's, 0x00RRGGBB (-1: automatic).
#pragma once

#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/lang/XComponent.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace office {

// The host's colours are 0x00BBGGRR, the office's 0x00RRGGBB.
constexpr std::int32_t SwapRedBlue(std::int32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

using PageRef = com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPage>;
using DocumentRef = com::sun::star::uno::Reference<com::sun::star::lang::XComponent>;

// The page's background FillColor, or nullopt when it has no solid fill.
std::optional<std::int32_t> BackgroundColour(const PageRef& page);
// Gives the page a background of its own (made by the page's document):
// solid in colour, or none.
void SetBackground(const DocumentRef& document, const PageRef& page, std::optional<std::int32_t> colour);

// CharColor of each text shape on the page (groups searched): the titles'
// or those of every other text.
std::vector<std::int32_t> TextColours(const PageRef& page, bool titles);
void SetTextColour(const PageRef& page, bool titles, std::int32_t colour);

}  // namespace office
