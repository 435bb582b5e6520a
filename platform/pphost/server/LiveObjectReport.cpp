/*
 * Shares one number, a count of live objects, with other processes through a small named block of
 * shared memory. The writing process makes the block under a name ending in its process ID, holds
 * it for the LiveObjectReport's lifetime and overwrites the number on each Publish. A reader
 * builds the same name from that ID, maps the block briefly and copies the number out.
 */
#include "LiveObjectReport.h"

namespace hostserver {
namespace {

// A mapped view of the report, unmapped and closed when it goes.
struct ReportView {
    HANDLE mapping = nullptr;
    void* view = nullptr;
    ReportView(HANDLE m, DWORD access) : mapping(m) {
        if (mapping) view = MapViewOfFile(mapping, access, 0, 0, sizeof(LONG));
    }
    ~ReportView() {
        if (view) UnmapViewOfFile(view);
        if (mapping) CloseHandle(mapping);
    }
    ReportView(const ReportView&) = delete;
    ReportView& operator=(const ReportView&) = delete;
};

}  // namespace

std::wstring LiveObjectReportName(DWORD processId) {
    return L"Local\\SlideremoteHostLiveObjects." + std::to_wstring(processId);
}

LiveObjectReport::LiveObjectReport() {
    const std::wstring name = LiveObjectReportName(GetCurrentProcessId());
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str());
    if (!mapping_) return;
    count_ = static_cast<volatile LONG*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    // Creating a mapping whose name still exists opens the old one with its old number, so the
    // count starts from an explicit zero.
    Publish(0);
}

LiveObjectReport::~LiveObjectReport() {
    if (count_) UnmapViewOfFile(const_cast<LONG*>(count_));
    if (mapping_) CloseHandle(mapping_);
}

void LiveObjectReport::Publish(std::size_t liveObjects) noexcept {
    if (count_) InterlockedExchange(count_, static_cast<LONG>(liveObjects));
}

std::optional<long> ReadLiveObjectReport(DWORD processId) {
    const std::wstring name = LiveObjectReportName(processId);
    const ReportView report(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), FILE_MAP_READ);
    // No value means that the block could not be opened or mapped, which differs from a published
    // count of zero.
    if (!report.view) return std::nullopt;
    return *static_cast<volatile const LONG*>(report.view);
}

}  // namespace hostserver
