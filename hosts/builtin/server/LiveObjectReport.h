// The number of the host's live objects in a server process, published in
// shared memory under a name that holds the process id, so that a test sees
// from outside that every reference it took has come back. Nothing of the
// host reads it, and it is not part of the host's members.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

#include <cstddef>
#include <optional>
#include <string>

namespace hosts::builtin::server {

std::wstring LiveObjectReportName(DWORD processId);

// The writer, in the server process.
class LiveObjectReport {
public:
    // For this process; where the memory cannot be had, Publish does nothing.
    LiveObjectReport();

    void Publish(std::size_t liveObjects) noexcept;

private:
    UniqueHandle mapping_;
    UniqueMappedView view_;  // unmapped before the mapping is closed
    volatile LONG* count_ = nullptr;
};

// What the server with that process id published last, or nothing where it
// publishes nothing.
std::optional<long> ReadLiveObjectReport(DWORD processId);

}  // namespace hosts::builtin::server
