/*
 * Recolours pages and shapes as a batch, and inserts a page, by calls on the references it is
 * given; it keeps nothing from one call to the next. An insertion ends with the layout being set.
 * A new first page reaches that step through a duplicate and EmptyPage, other pages straight from
 * the office.
 */
#include "hosts/office/PageWork.h"

#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

namespace hosts::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Leaves the page as a new one is: no shapes, no background of its own, no notes.
void EmptyPage(const PageRef& page, const PropertiesRef& properties) {
    Reference<css::drawing::XShapes> shapes(page, UNO_QUERY_THROW);
    // Counts down because each removal moves the later shapes up: three shapes go as 2, 1, 0,
    // where counting up would skip some.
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

void ApplyColours(const FactoryRef& document, const ColourChange& change) {
    // One fill serves the whole list, and none is made when there are no pages to colour.
    if (change.pages.hasElements()) {
        const PropertiesRef fill = MakeBackground(document, change.fill);
        for (const PropertiesRef& page : change.pages) SetBackground(page, fill);
    }
    SetTextColour(change.shapes, change.textColour);
}

NewPage InsertPage(const Reference<css::drawing::XDrawPages>& pages,
                   const Reference<css::drawing::XDrawPageDuplicator>& duplicator, const PageRef& first,
                   std::int32_t after, std::int16_t layout) {
    NewPage made;
    if (after == kFirstPage) {
        made.movedFirst = duplicator->duplicate(first);
        // Has to come before EmptyPage: without the copy, emptying would lose the first slide.
        // Pages A, B become A, A', B, and A is then the new page.
        if (!made.movedFirst.is()) throw css::uno::RuntimeException("The office did not copy the first slide");
        made.page = first;
    } else {
        made.page = pages->insertNewByIndex(after);
    }
    const PropertiesRef properties(made.page, UNO_QUERY_THROW);
    // Emptied before the layout is set, so that shapes the layout brings are not removed with the
    // old ones.
    if (made.movedFirst.is()) EmptyPage(made.page, properties);
    properties->setPropertyValue("Layout", Any(sal_Int16(layout)));
    return made;
}

}  // namespace hosts::office
