#include "OleAutomation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY;

// The text FormatMessageA gives for code, or "<none>" when it returns 0.
std::string SystemText(DWORD code, DWORD flags = kFlags, DWORD size = 256, DWORD language = 0) {
    std::vector<char> buffer(size + 1, '#');
    const DWORD length = FormatMessageA(flags, nullptr, code, language, buffer.data(), size, nullptr);
    if (length == 0) return "<none>";
    EXPECT_EQ(buffer[length], '\0') << "the text is zero-terminated";
    EXPECT_EQ(std::strlen(buffer.data()), length) << "the result is the length without the terminator";
    return std::string(buffer.data(), length);
}

struct KnownText {
    DWORD code;
    const char* text;
};

// The system's English texts, each followed by the line break that ends them.
const KnownText kKnownTexts[] = {
    {0x00000000, "The operation completed successfully.\r\n"},
    {0x00000001, "Incorrect function.\r\n"},
    {0x80004001, "Not implemented\r\n"},
    {0x80004002, "No such interface supported\r\n"},
    {0x80004003, "Invalid pointer\r\n"},
    {0x80004005, "Unspecified error\r\n"},
    {0x8000FFFF, "Catastrophic failure\r\n"},
    {0x80070005, "Access is denied.\r\n"},
    {0x8007000E, "Not enough memory resources are available to complete this operation.\r\n"},
    {0x80070057, "The parameter is incorrect.\r\n"},
    {0x800401F0, "CoInitialize has not been called.\r\n"},
    {0x800401F3, "Invalid class string\r\n"},
    {0x80040154, "Class not registered\r\n"},
    {0x80020003, "Member not found.\r\n"},
    {0x80020004, "Parameter not found.\r\n"},
    {0x80020005, "Type mismatch.\r\n"},
    {0x80020006, "Unknown name.\r\n"},
    {0x80020008, "Bad variable type.\r\n"},
    {0x80020009, "Exception occurred.\r\n"},
    {0x8002000A, "Out of present range.\r\n"},
    {0x8002000B, "Invalid index.\r\n"},
    {0x8002000E, "Invalid number of parameters.\r\n"},
    {0x8002000F, "Parameter not optional.\r\n"},
    {0x80010001, "Call was rejected by callee.\r\n"},
    {0x80010108, "The object invoked has disconnected from its clients.\r\n"},
    {0x8001010A, "The message filter indicated that the application is busy.\r\n"},
    {0x800706BA, "The RPC server is unavailable.\r\n"},
    {0x800706BE, "The remote procedure call failed.\r\n"},
    // The plain Win32 codes behind the FACILITY_WIN32 results.
    {5, "Access is denied.\r\n"},
    {14, "Not enough memory resources are available to complete this operation.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {1722, "The RPC server is unavailable.\r\n"},
    {1726, "The remote procedure call failed.\r\n"},
};

TEST(SystemText, ThreadLocaleIsUsEnglish) {
    EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

TEST(SystemText, KnowsEveryCodeTheProgramMeets) {
    for (const KnownText& known : kKnownTexts)
        EXPECT_EQ(SystemText(known.code), known.text) << std::hex << "code 0x" << known.code;
}

TEST(SystemText, AgreesWithTheSystemsTable) {
    // The table of the system's texts that the program is built against.
    std::ifstream table(SLIDEREMOTE_SYSTEM_MESSAGES);
    if (!table) GTEST_SKIP() << "no " << SLIDEREMOTE_SYSTEM_MESSAGES;
    std::string line;
    std::getline(table, line);  // the heading
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty()) continue;
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab = line.find('\t', firstTab + 1);
        ASSERT_NE(secondTab, std::string::npos) << line;
        const DWORD code = static_cast<DWORD>(std::strtoul(line.substr(0, firstTab).c_str(), nullptr, 16));
        EXPECT_EQ(SystemText(code), line.substr(secondTab + 1) + "\r\n") << line;
        ++rows;
    }
    EXPECT_GT(rows, 20);
}

TEST(SystemText, UnknownCodesHaveNoText) {
    const DWORD unknown[] = {2, 0x0000FFFF, 0x80070002, 0x80004000, 0x80020001, 0x12345678, 0xC0000005, 0x00070005};
    for (DWORD code : unknown) EXPECT_EQ(SystemText(code), "<none>") << std::hex << "code 0x" << code;
}

TEST(SystemText, TextThatDoesNotFitGivesNothing) {
    const std::string text = "Unknown name.\r\n";
    const DWORD exact = static_cast<DWORD>(text.size()) + 1;  // the terminator needs its place too
    EXPECT_EQ(SystemText(0x80020006, kFlags, exact), text);
    EXPECT_EQ(SystemText(0x80020006, kFlags, exact - 1), "<none>");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 1), "<none>");
    char buffer[4] = "abc";
    EXPECT_EQ(FormatMessageA(kFlags, nullptr, 0x80020006, 0, buffer, 0, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(kFlags, nullptr, 0x80020006, 0, nullptr, 256, nullptr), 0u);
}

TEST(SystemText, OnlyTheSystemsTextsAreOffered) {
    EXPECT_EQ(SystemText(0x80020006, FORMAT_MESSAGE_IGNORE_INSERTS), "<none>");
    EXPECT_EQ(SystemText(0x80020006, kFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER), "<none>");
    EXPECT_EQ(SystemText(0x80020006, FORMAT_MESSAGE_FROM_SYSTEM), "Unknown name.\r\n");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 256, 0x0409), "Unknown name.\r\n");
    EXPECT_EQ(SystemText(0x80020006, kFlags, 256, 0x0419), "<none>") << "there are no Russian texts";
}

}  // namespace
