/*
 * Reads and writes the fill and character colours of an office page over UNO. FindTextShapes does
 * the search, and the property sets it returns are what the text colour functions work on, so a
 * caller can keep them and search once. A background is first built by MakeBackground and then
 * handed to pages through SetBackground.
 */
#include "hosts/office/PageColours.h"

#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

const rtl::OUString kTitleShape = "com.sun.star.presentation.TitleTextShape";
const rtl::OUString kGroupShape = "com.sun.star.drawing.GroupShape";

// Every shape that holds text, groups searched, titles or the rest.
void CollectTextShapes(const Reference<css::drawing::XShapes>& shapes, bool titles,
                       std::vector<Reference<css::beans::XPropertySet>>& found) {
    const sal_Int32 count = shapes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<css::lang::XServiceInfo> shape(shapes->getByIndex(i), UNO_QUERY);
        if (!shape.is()) continue;
        // A group is searched but not itself collected, so a title inside a group still counts as
        // a title.
        if (shape->supportsService(kGroupShape)) {
            Reference<css::drawing::XShapes> group(shape, UNO_QUERY);
            if (group.is()) CollectTextShapes(group, titles, found);
            continue;
        }
        if (shape->supportsService(kTitleShape) != titles) continue;
        Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY);
        // Asked first because getPropertyValue throws for a property the shape does not have.
        if (properties.is() && properties->getPropertySetInfo()->hasPropertyByName("CharColor"))
            found.push_back(properties);
    }
}

}  // namespace

TextShapes FindTextShapes(const PageRef& page, bool titles) {
    TextShapes shapes;
    CollectTextShapes(Reference<css::drawing::XShapes>(page, UNO_QUERY_THROW), titles, shapes);
    return shapes;
}

std::optional<std::int32_t> BackgroundColour(const PropertiesRef& page) {
    Reference<css::beans::XPropertySet> background(page->getPropertyValue("Background"), UNO_QUERY);
    css::drawing::FillStyle style = css::drawing::FillStyle_NONE;
    sal_Int32 colour = 0;
    // The tests run in order and stop at the first that fails: no background, no readable style, a
    // style other than solid, no readable colour.
    if (!background.is() || !(background->getPropertyValue("FillStyle") >>= style) ||
        style != css::drawing::FillStyle_SOLID || !(background->getPropertyValue("FillColor") >>= colour))
        return std::nullopt;
    return colour;
}

PropertiesRef MakeBackground(const FactoryRef& factory, std::int32_t colour) {
    PropertiesRef background(factory->createInstance("com.sun.star.drawing.Background"), UNO_QUERY_THROW);
    background->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_SOLID));
    background->setPropertyValue("FillColor", Any(sal_Int32(colour)));
    return background;
}

void SetBackground(const PropertiesRef& page, const PropertiesRef& background) {
    page->setPropertyValue("Background", Any(background));
}

std::vector<std::int32_t> TextColours(const TextShapes& shapes) {
    std::vector<std::int32_t> colours;
    for (const auto& shape : shapes) {
        // A CharColor that holds no number leaves -1, the automatic colour. An entry is added even
        // then, so that colours[i] belongs to shapes[i].
        sal_Int32 colour = -1;
        shape->getPropertyValue("CharColor") >>= colour;
        colours.push_back(colour);
    }
    return colours;
}

void SetTextColour(const PropertiesList& shapes, std::int32_t colour) {
    // The first shape that throws ends the loop, with those before it already recoloured.
    for (const auto& shape : shapes) shape->setPropertyValue("CharColor", Any(sal_Int32(colour)));
}

}  // namespace hosts::office
