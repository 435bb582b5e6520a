// "Создать окно" with LibreOffice Impress behind "PowerPoint.Application":
// the remote's StartHost until the office answers, from a cache folder that
// holds no office profile yet (cold) and from one that a previous start left
// (warm). Each start is followed by QuitHost, outside the time measured.
#include "automation/LateBoundCall.h"
#include "commands/HostCommands.h"
#include "hosts/selection/HostRegistration.h"
#include "platform/ole/ComApartment.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// "PowerPoint.Application", served by the host SLIDEREMOTE_HOST chooses, for
// the whole run.
const platform::ole::ScopedClassRegistration hosts = hosts::selection::RegisterHosts(
    hosts::selection::HostChoiceFromEnvironment(), hosts::selection::BuiltInWindow::None);

// A cache folder of the benchmark's own, so that no other office's profile
// is touched; removed when the program ends.
struct Cache {
    std::filesystem::path folder;
    ~Cache() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
} cache;

const std::filesystem::path& CacheFolder() {
    if (cache.folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "slideremote-start-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
        unsetenv("SLIDEREMOTE_OFFICE_PROFILES");
        setenv("SLIDEREMOTE_HOST", "office", 1);
        cache.folder = pattern;
    }
    return cache.folder;
}

void EmptyCache() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(CacheFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void StartOnce(benchmark::State& state) {
    Variant app;
    StartHost(app);
    state.PauseTiming();
    QuitHost(app);
    app.Clear();
}

void OfficeStartCold(benchmark::State& state) {
    CacheFolder();
    const ComApartment apartment;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyCache();
        state.ResumeTiming();
        StartOnce(state);
        state.ResumeTiming();
    }
}
BENCHMARK(OfficeStartCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void OfficeStartWarm(benchmark::State& state) {
    CacheFolder();
    const ComApartment apartment;
    {
        Variant app;  // prepares the profile
        StartHost(app);
        QuitHost(app);
    }
    for (auto _ : state) {
        StartOnce(state);
        state.ResumeTiming();
    }
}
BENCHMARK(OfficeStartWarm)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
