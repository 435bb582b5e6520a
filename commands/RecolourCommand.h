// Sets the background and text entries of the colour scheme of the typed slides.
#pragma once

#include "automation/Variant.h"

#include <functional>
#include <string_view>

// Reads a colour list's selected index (-1 when none) at the moment the command needs it.
using ReadItemIndex = std::function<int()>;

// Builds the selection from text, then sets entry 1 from the background list
// and, only after that, entry 2 from the text list. An index past the rows of
// ColorChoices (-1 among them) changes nothing for that entry.
void RecolourSlides(const Variant& powerPointApp, std::string_view text, const ReadItemIndex& backgroundIndex,
                    const ReadItemIndex& textIndex);
