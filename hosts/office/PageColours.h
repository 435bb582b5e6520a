// The colours of an Impress page as the office holds them: its background
// fill and the character colour of its text shapes. Colours here are the
// office's, 0x00RRGGBB (-1: automatic).
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace hosts::office {

// The host's colours are 0x00BBGGRR, the office's 0x00RRGGBB.
constexpr std::int32_t SwapRedBlue(std::int32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

using PageRef = com::sun::star::uno::Reference<com::sun::star::drawing::XDrawPage>;
using DocumentRef = com::sun::star::uno::Reference<com::sun::star::lang::XComponent>;
using FactoryRef = com::sun::star::uno::Reference<com::sun::star::lang::XMultiServiceFactory>;
using TextShapes = std::vector<com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>>;
// A page's or a background's properties.
using PropertiesRef = com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>;
// Several pages' or shapes' properties, as they go across UNO.
using PropertiesList = com::sun::star::uno::Sequence<PropertiesRef>;

// The page's background FillColor, or nullopt when it has no solid fill.
std::optional<std::int32_t> BackgroundColour(const PropertiesRef& page);
// A solid background fill made by the pages' document (factory). One can be
// given to any number of its pages: each takes a copy.
PropertiesRef MakeBackground(const FactoryRef& factory, std::int32_t colour);
// Gives the page a background of its own, a copy of the one made; none
// (an empty reference): no background of its own.
void SetBackground(const PropertiesRef& page, const PropertiesRef& background);

// The text shapes of the page (groups searched) that carry a CharColor: the
// titles, or every other one.
TextShapes FindTextShapes(const PageRef& page, bool titles);
// CharColor of each.
std::vector<std::int32_t> TextColours(const TextShapes& shapes);
void SetTextColour(const PropertiesList& shapes, std::int32_t colour);

}  // namespace hosts::office
