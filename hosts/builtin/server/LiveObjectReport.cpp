/*
 * Keeps one LONG in named shared memory: the constructor creates it and Publish overwrites it,
 * while ReadLiveObjectReport opens it from another process; both sides build the name from the
 * server's process id.
 */
#include "hosts/builtin/server/LiveObjectReport.h"

namespace hosts::builtin::server {

std::wstring LiveObjectReportName(DWORD processId) {
    return L"Local\\SlideremoteHostLiveObjects." + std::to_wstring(processId);
}

LiveObjectReport::LiveObjectReport() {
    const std::wstring name = LiveObjectReportName(GetCurrentProcessId());
    mapping_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str()));
    if (!mapping_) return;
    view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    count_ = static_cast<volatile LONG*>(view_.Get());
    Publish(0);
}

void LiveObjectReport::Publish(std::size_t liveObjects) noexcept {
    if (count_) InterlockedExchange(count_, static_cast<LONG>(liveObjects));
}

// The reader's handle and view close on return, so it does not keep the memory alive: once the
// server has gone, the name no longer opens and the answer is nullopt.
std::optional<long> ReadLiveObjectReport(DWORD processId) {
    const std::wstring name = LiveObjectReportName(processId);
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping) return std::nullopt;
    const UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, sizeof(LONG)));
    if (!view) return std::nullopt;
    return *static_cast<volatile const LONG*>(view.Get());
}

}  // namespace hosts::builtin::server
