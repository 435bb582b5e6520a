// Drives the host commands from a console: starts the presentation program,
// shows it, adds a presentation and a slide, and recolours that slide. Each
// failure's message goes to stderr.
#include "HostCommands.h"
#include "OleErrors.h"
#include "RecolourCommand.h"
#include "Variant.h"

#include <cstdio>
#include <functional>

namespace {

// Runs one step; reports its failure and says whether it went through.
bool Step(const char* what, const std::function<void()>& step) {
    try {
        step();
        std::printf("%s: done\n", what);
        return true;
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s: %s\n", what, failure.Message().c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", what, failure.what());
    }
    return false;
}

int Run() {
    Variant powerPointApp;
    if (!Step("Start the host", [&] { StartHost(powerPointApp); })) return 1;
    bool allDone = Step("Show the host", [&] { ShowHost(powerPointApp, true); });
    allDone = Step("Add a presentation", [&] { AddPresentation(powerPointApp); }) && allDone;
    allDone = Step("Add a slide", [&] { AddSlide(powerPointApp); }) && allDone;
    allDone = Step("Recolour slide 1",
                   [&] {
                       RecolourSlides(
                           powerPointApp, "1", [] { return 2; }, [] { return 4; });
                   }) &&
              allDone;
    // The reference goes here, before COM is closed; the host is not told to quit.
    return allDone ? 0 : 1;
}

}  // namespace

int main() {
    const HRESULT opened = CoInitialize(nullptr);
    if (FAILED(opened)) {
        std::fprintf(stderr, "CoInitialize: %s\n", OleSysMessage(opened).c_str());
        return 1;
    }
    const int code = Run();
    CoUninitialize();
    return code;
}
