// What the host and the page job it loads into the office agree on: the
// job's name and the named arguments of its one call (XJob::execute).
#pragma once

#include <com/sun/star/beans/NamedValue.hpp>

#include <utility>

namespace hosts::office::inside {

inline constexpr const char* kImplementationName = "org.slideremote.office.PageJob";

// Every call: what it does, kColours, kInsertPage or kTextShapes.
inline constexpr const char* kOperation = "Operation";
inline constexpr const char* kColours = "Colours";
inline constexpr const char* kInsertPage = "InsertPage";
inline constexpr const char* kTextShapes = "TextShapes";

// Every call: the document (XModel). With kLock true, its views are locked
// first and stay locked after the call, for the host to unlock (not when the
// call fails). With a kListener (the host's XModifyListener), the listener
// is taken off the document for the call, so that the office reports none
// of the call's own changes to the host.
inline constexpr const char* kDocument = "Document";
inline constexpr const char* kLock = "Lock";
inline constexpr const char* kListener = "Listener";

// kColours: kPages' backgrounds (XPropertySet each) to kFill, kShapes' text to kTextColour.
inline constexpr const char* kPages = "Pages";
inline constexpr const char* kFill = "Fill";
inline constexpr const char* kShapes = "Shapes";
inline constexpr const char* kTextColour = "TextColour";

// kInsertPage: kDrawPages, kFirst (the first page), kAfter (kFirstPage for a
// new first page) and kLayout; answers the new page and the moved first one
// (an XDrawPage sequence of two, the second empty but for a first page).
inline constexpr const char* kDrawPages = "DrawPages";
inline constexpr const char* kFirst = "First";
inline constexpr const char* kAfter = "After";
inline constexpr const char* kLayout = "Layout";

// kTextShapes, which changes nothing: the text shapes of each of kSearched
// (XDrawPage each), titles or the rest as kTitles says (FindTextShapes);
// answers a sequence of XPropertySet sequences, one for each page.
inline constexpr const char* kSearched = "Searched";
inline constexpr const char* kTitles = "Titles";

// One named argument of the call.
inline com::sun::star::beans::NamedValue Argument(const char* name, com::sun::star::uno::Any value) {
    return com::sun::star::beans::NamedValue(rtl::OUString::createFromAscii(name), std::move(value));
}

}  // namespace hosts::office::inside
