// slideremote-host.exe registered in this prefix and driven through the
// system's COM by the program's own commands, its reference held in a
// Variant as the program holds it.
#pragma once

#include "automation/Variant.h"
#include "platform/ole/OleAutomation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace comservertest {

// Runs slideremote-host.exe with one option; its exit code, or nothing.
std::optional<DWORD> RunHostServer(const wchar_t* option);

// Wine's marshalling of IDispatch::Invoke keeps the result of a call whose
// caller asked for none (pVarResult null): that object stays referenced in
// the server for good, though Invoke's contract lets a caller pass null.
// AddPresentation and AddSlide call so (Add returns the new object).
bool KeepsDiscardedResults();

class HostServerTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // Lets go of the host; a server that still runs must then end by itself,
    // every object of it having come back (under Wine, with results it kept
    // for good, it is told to quit instead).
    void TearDown() override;

    // StartHost: the one server process that now runs, holding the application alone.
    DWORD Start();
    // Objects of the host alive in that server; -1 where it reports nothing.
    static long LiveObjects(DWORD server);
    // True once the server holds that many objects, within a few seconds.
    static bool LiveObjectsBecome(DWORD server, long count);
    // Counts results that the commands asked not to have.
    void Discarded(long results) { discarded_ += results; }
    // What the server should hold with the application the only reference
    // left: the application, and under Wine every result discarded so far.
    long ExpectedLive() const { return 1 + (KeepsDiscardedResults() ? discarded_ : 0); }

    // Every command of the program on the held reference fails at its first
    // call with 0x800706BA and the system's text for it: its server is gone.
    void ExpectEveryCommandFindsNoServer();

    std::int32_t PresentationCount();
    std::int32_t SlideCount();
    // Entry 1 or 2 of slide n's colour scheme in the active presentation.
    std::int32_t SchemeColour(std::int32_t slide, std::int32_t entry);

    Variant app_;
    long discarded_ = 0;
};

}  // namespace comservertest
