/*
 * Pins down how an OLE result code becomes text, then an exception, then a decision about the
 * host. The message tests start with the trimming of a text's end and go on to the whole message
 * for a code, whose expected value comes from SystemText. The later tests throw: they check which
 * codes raise at all, which handlers catch each kind of failure, and which failures count as the
 * host being gone. Most of them run a table of cases, and no state passes from one test to the
 * next.
 */
#include "automation/OleErrors.h"
#include "tests/support/SystemMessages.h"
#include "tests/support/SystemText.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

TEST(TrimMessageEnd, RemovesControlsBlanksAndFullStopsAtTheEndOnly) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Stops, blanks and control characters are removed in any mixture until another character is
    // met: "Bad value. . \r\n" loses the line break, a blank, a stop, a blank and a stop. A text
    // of nothing else becomes empty. The last row shows that UTF-8 bytes above 7F do not count as
    // controls.
    const Case cases[] = {
        {"Unspecified error", "Unspecified error"},
        {"Exception occurred.\r\n", "Exception occurred"},
        {"Bad value. . \r\n", "Bad value"},
        {"Tab at end\t", "Tab at end"},
        {"Control at end\x01\x1f", "Control at end"},
        {"...", ""},
        {" \r\n", ""},
        {"", ""},
        {"Inner. full stop", "Inner. full stop"},
        {"Ends in a bang!", "Ends in a bang!"},
        {"\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0.", "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::TrimMessageEnd(c.text), c.trimmed) << "text: " << c.text;
}

TEST(TrimMessageEnd, RemovesEmbeddedZerosAtTheEnd) {
    // The length 6 takes in the four letters and both zeros. Without it the string would end at
    // the first zero and there would be nothing to trim.
    EXPECT_EQ(rules::TrimMessageEnd(std::string("Text\0\0", 6)), "Text");
}

// The system's text without the line break and the full stop it ends in.
TEST(OleSysMessage, EverySystemTextTrimmed) {
    for (const testhost::SystemMessageRow& row : testhost::SystemMessageRows()) {
        // Takes off one full stop at most, and back() needs a row whose text is not empty.
        const std::string trimmed = row.text.back() == '.' ? row.text.substr(0, row.text.size() - 1) : row.text;
        const auto code = static_cast<HRESULT>(row.code);
        EXPECT_EQ(OleSysMessage(code), SystemText(code, trimmed)) << row.name;
    }
    // S_FALSE is 1, a success code, yet it has a text: the system's message for error 1.
    EXPECT_EQ(OleSysMessage(S_FALSE), SystemText(S_FALSE, "Incorrect function"));
    EXPECT_EQ(OleSysMessage(DISP_E_UNKNOWNNAME), SystemText(DISP_E_UNKNOWNNAME, "Unknown name"));
    EXPECT_EQ(OleSysMessage(E_FAIL), SystemText(E_FAIL, "Unspecified error"));
}

TEST(OleSysMessage, WithoutASystemTextTheCodeInUpperCaseHex) {
    struct Case {
        HRESULT code;
        const char* message;
    };
    // The number is padded to eight digits, so 0xABC reads 00000ABC. The casts are needed because
    // HRESULT is signed and values from 0x80000000 up do not fit it as they stand.
    const Case cases[] = {
        {static_cast<HRESULT>(0x80040200), "OLE error 80040200"},
        {static_cast<HRESULT>(0x8ABCDEF0), "OLE error 8ABCDEF0"},
        {static_cast<HRESULT>(0x00000ABC), "OLE error 00000ABC"},
        {static_cast<HRESULT>(0x80070002), "OLE error 80070002"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OleSysMessage(c.code), SystemText(c.code, c.message)) << std::hex << "code: " << c.code;
}

TEST(OleCheck, SuccessCodesReturnAndFailuresRaiseTheirCode) {
    EXPECT_NO_THROW(OleCheck(S_OK));
    // Success is any code with the top bit clear, not S_OK alone, so S_FALSE must pass without
    // raising.
    EXPECT_NO_THROW(OleCheck(S_FALSE));
    EXPECT_TRUE(testhost::Throws<EOleSysError>([] { OleCheck(CO_E_CLASSSTRING); },
                                               [](const EOleSysError& failure) {
                                                   EXPECT_EQ(failure.Message(),
                                                             SystemText(CO_E_CLASSSTRING, "Invalid class string"));
                                                   EXPECT_EQ(failure.ErrorCode(), CO_E_CLASSSTRING);
                                               }));
}

// A host exception is caught by every kind above it, down to the shell's own
// std::exception with its message; an invalid variant operation is no OLE error.
TEST(FailureFamily, KindsNestAsTheShellCatchesThem) {
    const auto hostException = [] { throw EOleException("Bad slide", E_FAIL, "Host", "help.chm", 12); };
    EXPECT_TRUE(testhost::ThrowsWithMessage<EOleSysError>(hostException, "Bad slide"));
    EXPECT_TRUE(testhost::ThrowsWithMessage<EOleError>(hostException, "Bad slide"));
    EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>(hostException, "Bad slide"));
    try {
        hostException();
    } catch (const std::exception& shell) {
        // Catching by reference keeps the thrown object whole, so what() answers with the derived
        // kind's message.
        EXPECT_STREQ(shell.what(), "Bad slide");
    }

    const auto invalidOp = [] { throw EVariantInvalidOpError(); };
    EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>(invalidOp, "Invalid variant operation"));
    // Not caught as an OLE error: the assertion fails, naming what was thrown.
    const testing::AssertionResult asOleError =
        testhost::ThrowsWithMessage<EOleError>(invalidOp, "Invalid variant operation");
    EXPECT_FALSE(asOleError);
    // The assertion's own message must name the kind that was thrown, so that a failing test
    // elsewhere can be understood from its output.
    EXPECT_NE(std::string(asOleError.message()).find("EVariantInvalidOpError"), std::string::npos)
        << asOleError.message();
}

// Only the failures that leave the clicks behind a command nothing to act on:
// the host gone, or the user who stopped waiting for it; not a host that
// refused a call or failed in itself.
TEST(HostGone, ByTheFailureAndItsCode) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool gone;
    };
    // Makes a function that raises the given code when called later. The inner lambda holds the
    // value by copy, since the parameter is gone by the time the case runs.
    const auto code = [](HRESULT value) { return [value] { RaiseOleSysError(value); }; };
    // RPC_S_ values are Win32 error numbers and need HRESULT_FROM_WIN32 to become failure codes,
    // while RPC_E_ values are HRESULTs already. The two host exceptions differ in their code, and
    // that decides the answer, not their kind.
    const Case cases[] = {
        {"server unavailable", code(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)), true},
        {"call failed", code(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED)), true},
        {"call failed, not run", code(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE)), true},
        {"disconnected", code(RPC_E_DISCONNECTED), true},
        {"cancelled", code(RPC_E_CALL_CANCELED), true},
        {"rejected", code(RPC_E_CALL_REJECTED), false},
        {"busy", code(RPC_E_SERVERCALL_RETRYLATER), false},
        {"unspecified", code(E_FAIL), false},
        {"host exception with a gone code",
         [] { throw EOleException("Gone", HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "", "", 0); }, true},
        {"host exception", [] { throw EOleException("Bad slide", E_FAIL, "Host", "", 0); }, false},
        {"no OLE failure", [] { throw EVariantInvalidOpError(); }, false},
        {"not ours", [] { throw std::runtime_error("other"); }, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a case that throws nothing fails:
        // where true is expected, gone stays false.
        bool gone = !c.gone;
        try {
            c.fail();
        } catch (...) {
            // Takes no argument and judges the exception being handled, so it has to be called
            // inside the catch block.
            gone = FailureMeansHostGone();
        }
        EXPECT_EQ(gone, c.gone) << c.name;
    }
}

}  // namespace
