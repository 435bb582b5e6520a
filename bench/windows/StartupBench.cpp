// wine_startup_bench RUNS PROGRAM BARE [BARE_NAME]: starts PROGRAM
// (slideremote.exe) and BARE (bare_window.exe, or another floor that
// BARE_NAME names in the figures) RUNS times each, alternating, the one first in even
// runs second in odd ones, after one run of each that is not counted. A run
// lasts from CreateProcess until the process's top-level window "Form1" is
// visible; then, once the process waits for input (its first paint done), its
// peak working set and its peak private memory are read
// (GetProcessMemoryInfo); then the window is closed and the process waited
// for. Prints the medians of both and their ratios.
#include "bench/windows/Figures.h"
#include "platform/ole/WindowsOwners.h"

// GetProcessMemoryInfo from kernel32 (K32GetProcessMemoryInfo), not psapi.dll.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Run {
    double seconds = 0;
    double peakWorkingSetKib = 0;
    double peakPrivateKib = 0;
};

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindForm(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window)) return TRUE;
    wchar_t title[8] = {};
    if (GetWindowTextW(window, title, 8) == 5 && std::wstring_view(title) == L"Form1") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

[[noreturn]] void Fail(const wchar_t* program, const char* what) {
    std::fprintf(stderr, "wine_startup_bench: %ls: %s\n", program, what);
    std::exit(1);
}

Run Measure(const std::wstring& program) {
    // Started from its own folder, as its shortcut starts it.
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    Run run;
    const double start = bench::Now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        Fail(program.c_str(), "CreateProcess failed");
    const UniqueHandle thread(process.hThread), processOwner(process.hProcess);
    Search search{process.dwProcessId, nullptr};
    while (!search.found) {
        EnumWindows(&FindForm, reinterpret_cast<LPARAM>(&search));
        if (search.found) break;
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            Fail(program.c_str(), "ended before Form1 showed");
        if (bench::Now() - start > 60) Fail(program.c_str(), "Form1 did not show within a minute");
    }
    run.seconds = bench::Now() - start;

    WaitForInputIdle(process.hProcess, 10000);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        Fail(program.c_str(), "GetProcessMemoryInfo failed");
    run.peakWorkingSetKib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    run.peakPrivateKib = static_cast<double>(memory.PeakPagefileUsage) / 1024;

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        Fail(program.c_str(), "did not end within 10 s of WM_CLOSE");
    }
    return run;
}

std::wstring Wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc == 4 || argc == 5 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: wine_startup_bench RUNS PROGRAM BARE [BARE_NAME]\n");
        return 2;
    }
    const std::wstring program = Wide(argv[2]);
    const std::wstring bare = Wide(argv[3]);
    const char* bareName = argc == 5 ? argv[4] : "bare window";
    Measure(program);
    Measure(bare);

    bench::Pairs milliseconds;
    bench::Pairs workingSet;
    bench::Pairs privateMemory;
    for (int i = 0; i < runs; ++i) {
        Run subject;
        Run floor;
        if (i % 2 == 0) {
            subject = Measure(program);
            floor = Measure(bare);
        } else {
            floor = Measure(bare);
            subject = Measure(program);
        }
        milliseconds.Add(subject.seconds * 1e3, floor.seconds * 1e3);
        workingSet.Add(subject.peakWorkingSetKib, floor.peakWorkingSetKib);
        privateMemory.Add(subject.peakPrivateKib, floor.peakPrivateKib);
    }
    std::printf("%d runs of each\n", runs);
    bench::PrintRatio("start-up until Form1 is shown", "slideremote.exe", bareName, "ms", milliseconds, 1.1);
    bench::PrintRatio("peak working set", "slideremote.exe", bareName, "KiB", workingSet, 1.1);
    bench::PrintRatio("peak private memory", "slideremote.exe", bareName, "KiB", privateMemory, 1.1);
    return 0;
}
