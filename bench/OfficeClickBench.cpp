// The remote's two slide buttons with LibreOffice Impress behind
// "PowerPoint.Application": "Добавить слайд" (a new first slide) and
// "Изменить слайды" on the last eleven slides (both colours). One side of
// bench/office_compare.py, which sets it against bench/office_uno_bench.py,
// the same UNO work by hand, the two taking turns.
//
// Reads one run a line from its input, "OfficeAddSlide 150" or
// "OfficeRecolour 150": a new presentation of that many slides (untimed), ten
// clicks, the presentation closed again; answers with the milliseconds per
// click.
#include "automation/HostCommands.h"
#include "automation/LateBoundCall.h"
#include "hosts/selection/HostRegistration.h"
#include "platform/ole/ComApartment.h"
#include "recolour/RecolourCommand.h"

#include "automation/OleErrors.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The office host, headless, from a profiles folder of the benchmark's own;
// for the whole run.
class Office {
public:
    Office() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slideremote-clicks-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        setenv("SLIDEREMOTE_OFFICE_PROFILES", pattern.c_str(), 1);
        setenv("SLIDEREMOTE_HOST", "office", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        apartment_.emplace();
        StartHost(app_);
    }
    ~Office() {
        QuitHost(app_);
        app_.Clear();
        apartment_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const Variant& App() const { return app_; }

private:
    // "PowerPoint.Application", served by the host SLIDEREMOTE_HOST chooses.
    const ole::ScopedClassRegistration hosts_ =
        classes::RegisterHosts(classes::HostChoiceFromEnvironment(), classes::BuiltInWindow::None);
    std::filesystem::path folder_;
    std::optional<ComApartment> apartment_;
    Variant app_;
};

// Started by the first run, quit by main() once all have run: before
// the host's own static data goes at exit.
std::optional<Office> theOffice;

Office& TheOffice() {
    if (!theOffice) theOffice.emplace();
    return *theOffice;
}

// The numbers of the last eleven of slides, as typed: "140,141,…,150".
std::string LastEleven(int slides) {
    std::string text;
    for (int n = slides - 10; n <= slides; ++n) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

// A new active presentation of that many slides: the office's own first
// slide and the rest added at the end, as quickly as the host adds them.
Variant NewPresentation(int slides) {
    Variant presentation = CallFor(Get(TheOffice().App(), "Presentations"), "Add", {});
    const Variant all = Get(presentation, "Slides");
    for (int n = 1; n < slides; ++n) Call(all, "Add", {n + 1, 2});
    return presentation;
}

constexpr int kClicks = 10;

// Milliseconds per click of one run.
double Run(const std::string& work, int slides) {
    Office& office = TheOffice();
    const Variant presentation = NewPresentation(slides);
    const std::string numbers = LastEleven(slides);
    static int turn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int click = 0; click < kClicks; ++click) {
        if (work == "OfficeAddSlide") {
            AddSlide(office.App());
        } else {
            // Other colours each time, so that every click changes the office's pages.
            ++turn;
            RecolourSlides(
                office.App(), numbers, [&] { return turn % 5; }, [&] { return (turn + 2) % 5; });
        }
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    Call(presentation, "Close");
    return spent.count() / kClicks;
}

}  // namespace

int main() {
    int status = 0;
    try {
        std::string work;
        int slides = 0;
        while (std::cin >> work >> slides) {
            if ((work != "OfficeAddSlide" && work != "OfficeRecolour") || slides < 11) {
                std::fprintf(stderr, "office_click_bench: no such run: %s %d\n", work.c_str(), slides);
                status = 2;
                break;
            }
            std::printf("%.3f\n", Run(work, slides));
            std::fflush(stdout);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "office_click_bench: %s\n", e.Message().c_str());
        status = 1;
    }
    theOffice.reset();
    return status;
}
