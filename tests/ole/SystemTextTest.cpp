#include "platform/ole/OleAutomation.h"
#include "tests/support/SystemMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Ignoring inserts leaves sequences such as %1 in the text as they are, which is what lets the
// helper pass a null argument list.
constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY;

// The text FormatMessageA gives for code, or "<none>" when it returns 0.
std::string SystemText(DWORD code, DWORD flags = kFlags, DWORD size = 256, DWORD language = 0) {
    // The buffer is one character longer than the size the function is told, so reading
    // buffer[length] stays in bounds even for a length equal to size. The '#' filling makes a
    // missing terminator visible.
    std::vector<char> buffer(size + 1, '#');
    const DWORD length = FormatMessageA(flags, nullptr, code, language, buffer.data(), size, nullptr);
    if (length == 0) return "<none>";
    EXPECT_EQ(buffer[length], '\0') << "the text is zero-terminated";
    // strlen stops at the first zero, so equality also rules out a zero inside the text.
    EXPECT_EQ(std::strlen(buffer.data()), length) << "the result is the length without the terminator";
    return std::string(buffer.data(), length);
}

// The helper passes language 0 by default, which leaves the choice of language to the system. The
// English texts expected below rely on this locale.
TEST(SystemText, ThreadLocaleIsUsEnglish) {
    EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

TEST(SystemText, EveryTextOfTheTableEndsInALineBreak) {
    for (const testhost::SystemMessageRow& row : testhost::SystemMessageRows())
        EXPECT_EQ(SystemText(row.code), row.text + "\r\n") << row.name;
}

// A FACILITY_WIN32 result and its Win32 code read the same text.
TEST(SystemText, AWin32CodeReadsTheTextOfItsResult) {
    // Counts the rows compared, because a loop that skipped every row would otherwise pass.
    int win32Rows = 0;
    for (const testhost::SystemMessageRow& row : testhost::SystemMessageRows()) {
        // The high half 0x8007 is the failure bit with facility 7, and the low half is the Win32
        // code. So 0x80070005 is looked up again as 5, while 0x80020006 is skipped.
        if ((row.code & 0xFFFF0000u) != 0x80070000u) continue;
        ++win32Rows;
        EXPECT_EQ(SystemText(row.code & 0xFFFFu), row.text + "\r\n") << row.name;
    }
    EXPECT_GT(win32Rows, 0);
    // S_FALSE stands in the table as itself and is read by its result too.
    EXPECT_EQ(SystemText(0x80070001), SystemText(S_FALSE));
}

// The texts fit the 256-character buffer the failures' messages are read into.
TEST(SystemText, EveryTextFitsAMessageBuffer) {
    for (const testhost::SystemMessageRow& row : testhost::SystemMessageRows()) {
        // Two characters for the line break and one for the terminator leave at most 253 for the
        // row's own text.
        EXPECT_LE(row.text.size() + 3, 256u) << row.name;  // the line break and the terminator
        EXPECT_EQ(SystemText(row.code, kFlags, 256), row.text + "\r\n") << row.name;
    }
}

// Each code the program can meet has a text: the host's and the layer's
// failures, and the codes a late-bound call answers.
TEST(SystemText, KnowsEveryCodeTheProgramMeets) {
    const HRESULT codes[] = {S_OK,
                             S_FALSE,
                             E_NOTIMPL,
                             E_NOINTERFACE,
                             E_POINTER,
                             E_FAIL,
                             E_UNEXPECTED,
                             E_ACCESSDENIED,
                             E_OUTOFMEMORY,
                             E_INVALIDARG,
                             CO_E_NOTINITIALIZED,
                             CO_E_CLASSSTRING,
                             REGDB_E_CLASSNOTREG,
                             DISP_E_MEMBERNOTFOUND,
                             DISP_E_PARAMNOTFOUND,
                             DISP_E_TYPEMISMATCH,
                             DISP_E_UNKNOWNNAME,
                             DISP_E_BADVARTYPE,
                             DISP_E_EXCEPTION,
                             DISP_E_OVERFLOW,
                             DISP_E_BADINDEX,
                             DISP_E_BADPARAMCOUNT,
                             DISP_E_PARAMNOTOPTIONAL,
                             RPC_E_CALL_REJECTED,
                             RPC_E_CALL_CANCELED,
                             RPC_E_DISCONNECTED,
                             RPC_E_SERVERCALL_RETRYLATER,
                             HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE),
                             HRESULT_FROM_WIN32(RPC_S_CALL_FAILED),
                             HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE)};
    for (const HRESULT code : codes)
        EXPECT_NE(SystemText(static_cast<DWORD>(code)), "<none>") << std::hex << "code 0x" << code;
}

TEST(SystemText, UnknownCodesHaveNoText) {
    // 2 and 0x80070002 are one Win32 code in its two forms. 0x00070005 and 0xC0000005 end in 5
    // like E_ACCESSDENIED, which has a text, so a lookup by the low half alone would fail here.
    const DWORD unknown[] = {2, 0x0000FFFF, 0x80070002, 0x80004000, 0x80020001, 0x12345678, 0xC0000005, 0x00070005};
    for (DWORD code : unknown) EXPECT_EQ(SystemText(code), "<none>") << std::hex << "code 0x" << code;
}

TEST(SystemText, TextThatDoesNotFitGivesNothing) {
    const std::string text = "Unknown name.\r\n";
    // The text has 15 characters with its line break, so 16 is the smallest size that works. At 15
    // the result is 0 rather than a shortened text.
    const DWORD exact = static_cast<DWORD>(text.size()) + 1;  // the terminator needs its place too
    EXPECT_EQ(SystemText(0x80020006, kFlags, exact), text);
    EXPECT_EQ(SystemText(0x80020006, kFlags, exact - 1), "<none>");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 1), "<none>");
    char buffer[4] = "abc";
    // These two calls go direct because the helper cannot pass a null buffer. Each has one bad
    // argument, first the size and then the pointer.
    EXPECT_EQ(FormatMessageA(kFlags, nullptr, 0x80020006, 0, buffer, 0, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(kFlags, nullptr, 0x80020006, 0, nullptr, 256, nullptr), 0u);
}

TEST(SystemText, OnlyTheSystemsTextsAreOffered) {
    // Without FORMAT_MESSAGE_FROM_SYSTEM the call names no source to take a text from.
    EXPECT_EQ(SystemText(0x80020006, FORMAT_MESSAGE_IGNORE_INSERTS), "<none>");
    // This flag would change the meaning of the buffer argument, to a place for a pointer to newly
    // allocated text, so refusal is expected.
    EXPECT_EQ(SystemText(0x80020006, kFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER), "<none>");
    EXPECT_EQ(SystemText(0x80020006, FORMAT_MESSAGE_FROM_SYSTEM), "Unknown name.\r\n");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 256, 0x0409), "Unknown name.\r\n");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 256, 0x0419), "<none>") << "there are no Russian texts";
}

}  // namespace
