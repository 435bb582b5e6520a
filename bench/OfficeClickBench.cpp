// The remote's two slide buttons with LibreOffice Impress behind
// "PowerPoint.Application", at 11, 150 and 500 slides: "Добавить слайд"
// (a new first slide) and "Изменить слайды" on the last eleven slides (both
// colours). bench/office_uno_bench.py does the same UNO work by hand on an
// office of the same installation; bench/run.sh sets the two side by side.
#include "ComApartment.h"
#include "HostCommands.h"
#include "HostRegistration.h"
#include "LateBoundCall.h"
#include "RecolourCommand.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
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

// Started by the first benchmark, quit by main() once all have run: before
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

void OfficeAddSlide(benchmark::State& state) {
    Office& office = TheOffice();
    const Variant presentation = NewPresentation(static_cast<int>(state.range(0)));
    for (auto _ : state) AddSlide(office.App());
    Call(presentation, "Close");
}
BENCHMARK(OfficeAddSlide)->Arg(11)->Arg(150)->Arg(500)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void OfficeRecolour(benchmark::State& state) {
    Office& office = TheOffice();
    const int slides = static_cast<int>(state.range(0));
    const Variant presentation = NewPresentation(slides);
    const std::string numbers = LastEleven(slides);
    int turn = 0;
    for (auto _ : state) {
        // Other colours each time, so that every click changes the office's pages.
        ++turn;
        RecolourSlides(
            office.App(), numbers, [&] { return turn % 5; }, [&] { return (turn + 2) % 5; });
    }
    Call(presentation, "Close");
}
BENCHMARK(OfficeRecolour)->Arg(11)->Arg(150)->Arg(500)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theOffice.reset();
    return 0;
}
