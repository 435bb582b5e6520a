// The remote's two slide buttons with LibreOffice Impress behind
// "PowerPoint.Application": "Добавить слайд" (a new first slide) and
// "Изменить слайды" on the last eleven slides (both colours). One side of
// bench/office_compare.py, which sets it against bench/office_uno_bench.py,
// the same UNO work by hand, the two taking turns.
//
// Reads one run a line from its input, "OfficeAddSlide 150" or
// "OfficeRecolour 150": ten clicks on a presentation of that many slides,
// answered with the milliseconds per click. The presentation is kept from run
// to run and made again, untimed, when it has another size or has grown by
// more than one in fifty through added slides; stderr tells how long each took
// to make, and how much of each click was this process's own processor time.
//
//   office_click_bench [shown]     shown: the office's window on the display
#include "automation/LateBoundCall.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/selection/HostRegistration.h"
#include "platform/ole/ComApartment.h"

#include "automation/OleErrors.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

// The office host, from a profiles folder of the benchmark's own, headless
// unless shown; for the whole run.
class Office {
public:
    explicit Office(bool shown) {
        std::string pattern = (std::filesystem::temp_directory_path() / "slideremote-clicks-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        setenv("SLIDEREMOTE_OFFICE_PROFILES", pattern.c_str(), 1);
        setenv("SLIDEREMOTE_HOST", "office", 1);
        if (!shown) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        apartment_.emplace();
        StartHost(app_);
        if (shown) Put(app_, "Visible", true);
    }
    ~Office() {
        deck_.Clear();
        QuitHost(app_);
        app_.Clear();
        apartment_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const Variant& App() const { return app_; }

    // The active presentation, of that many slides (see above).
    void Deck(int slides) {
        if (!deck_.IsEmpty() && deckSlides_ == slides && Count() <= slides + slides / 50) return;
        if (!deck_.IsEmpty()) Call(deck_, "Close");
        const auto start = std::chrono::steady_clock::now();
        deck_ = CallFor(Get(app_, "Presentations"), "Add", {});
        deckSlides_ = slides;
        const Variant all = Get(deck_, "Slides");
        for (int n = 1; n < slides; ++n) Call(all, "Add", {n + 1, 2});
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "office_click_bench: a presentation of %d slides made in %.1f s\n", slides, spent.count());
    }
    int Count() const {
        const Variant count = Get(Get(deck_, "Slides"), "Count");
        if (count.Type() != VT_I4) std::abort();
        return static_cast<int>(count.Get().lVal);
    }

private:
    // "PowerPoint.Application", served by the host SLIDEREMOTE_HOST chooses.
    const platform::ole::ScopedClassRegistration hosts_ = hosts::selection::RegisterHosts(
        hosts::selection::HostChoiceFromEnvironment(), hosts::selection::BuiltInWindow::None);
    std::filesystem::path folder_;
    std::optional<ComApartment> apartment_;
    Variant app_;
    Variant deck_;
    int deckSlides_ = 0;
};

// Started by the first run, quit by main() once all have run: before
// the host's own static data goes at exit.
std::optional<Office> theOffice;

// The numbers of the last eleven of slides, as typed: "140,141,…,150".
std::string LastEleven(int slides) {
    std::string text;
    for (int n = slides - 10; n <= slides; ++n) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

constexpr int kClicks = 10;

// After its last call the host waits this long for another before it lets
// the office's views go on (OfficeCalls' pause): that is no work of either
// side's, and a user never clicks within it.
constexpr std::chrono::microseconds kHostPause{3000};
// Between two clicks, untimed on both sides (bench/office_uno_bench.py waits
// as long): the host's pause and a little more, so that the call that ends a
// timed click finds the host at its views.
constexpr std::chrono::microseconds kBetweenClicks{3500};

// Milliseconds per click of one run.
double Run(const std::string& work, int slides, bool shown) {
    if (!theOffice) theOffice.emplace(shown);
    Office& office = *theOffice;
    office.Deck(slides);
    const std::string numbers = LastEleven(office.Count());
    static int turn = 0;
    const std::clock_t cpuStart = std::clock();
    // Each click until the host has let the views go on after it: the click,
    // then (untimed) the pause between clicks, then a call that waits for
    // the host's calls' worker, less the host's pause.
    std::chrono::duration<double, std::milli> spent{0};
    std::chrono::duration<double, std::milli> returned{0};
    for (int click = 0; click < kClicks; ++click) {
        const auto start = std::chrono::steady_clock::now();
        if (work == "OfficeAddSlide") {
            AddSlide(office.App());
        } else {
            // Other colours each time, so that every click changes the office's pages.
            ++turn;
            RecolourSlides(
                office.App(), numbers, [&] { return turn % 5; }, [&] { return (turn + 2) % 5; });
        }
        const auto back = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(back + kBetweenClicks);
        Get(office.App(), "Visible");
        spent += std::chrono::steady_clock::now() - start - kHostPause;
        returned += back - start;
    }
    // The rest is the office's and the pipe's.
    std::fprintf(stderr,
                 "office_click_bench: %s %d: %.3f ms per click (%.3f until the click returned), %.3f ms of it this "
                 "process's processor time\n",
                 work.c_str(), slides, spent.count() / kClicks, returned.count() / kClicks,
                 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / kClicks);
    return spent.count() / kClicks;
}

}  // namespace

int main(int argc, char** argv) {
    const bool shown = argc > 1 && std::string(argv[1]) == "shown";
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
            std::printf("%.3f\n", Run(work, slides, shown));
            std::fflush(stdout);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "office_click_bench: %s\n", e.Message().c_str());
        status = 1;
    }
    theOffice.reset();
    return status;
}
