#include "commands/RecolourCommand.h"

#include "automation/LateBoundCall.h"
#include "recolour/ColorChoices.h"
#include "recolour/SlideNumbers.h"

#include <cstdint>

namespace {

// The references of one entry change. They stay held until the whole command
// ends, so the host sees none of them released between the steps.
struct EntryChain {
    Variant presentation;
    Variant slides;
    Variant range;
    Variant colorScheme;
    Variant entry;
};

void ChangeEntry(EntryChain& chain, const Variant& powerPointApp, const Variant& selection, std::int32_t entryNumber,
                 int itemIndex) {
    // -1 (no selection) becomes 0xFFFFFFFF and is passed over like any index past the table.
    const auto row = static_cast<std::uint32_t>(itemIndex);
    if (row >= ColorChoices.size()) return;
    chain.presentation = Get(powerPointApp, "ActivePresentation");
    chain.slides = Get(chain.presentation, "Slides");
    chain.range = CallFor(chain.slides, "Range", {selection});
    chain.colorScheme = Get(chain.range, "ColorScheme");
    chain.entry = CallFor(chain.colorScheme, "Colors", {entryNumber});
    Put(chain.entry, "RGB", ColorChoices[row]);
}

}  // namespace

void RecolourSlides(const Variant& powerPointApp, std::string_view text, const ReadItemIndex& backgroundIndex,
                    const ReadItemIndex& textIndex) {
    // Built before either list is read, so bad text is reported even without a host.
    const Variant selection = BuildSlideNumbers(text);
    EntryChain background;
    EntryChain foreground;
    ChangeEntry(background, powerPointApp, selection, 1, backgroundIndex());
    // Read only now: a failed background change leaves the text list unread.
    ChangeEntry(foreground, powerPointApp, selection, 2, textIndex());
}
