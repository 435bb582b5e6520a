/*
 * Checks how a COM result code becomes text and then an exception. TrimMessageEnd cleans the end
 * of a message, OleSysMessage gives the text for a code, and OleCheck throws that text together
 * with the code when the code is a failure. Expected system messages pass through SystemText with
 * their code, so they are not compared as bare literals. The last test fixes which base classes a
 * handler can catch the failures by.
 */
#include "OleErrors.h"
#include "SystemText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TrimMessageEnd, RemovesControlsBlanksAndFullStopsAtTheEndOnly) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Blanks, controls and full stops go in whatever mix they come: "Bad value. . \r\n" loses all
    // six characters after "value". Text made up only of these becomes empty, and bytes above
    // 0x7F, as in the UTF-8 row, must not count as controls.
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
    for (const Case& c : cases) EXPECT_EQ(TrimMessageEnd(c.text), c.trimmed) << "text: " << c.text;
}

TEST(TrimMessageEnd, RemovesEmbeddedZerosAtTheEnd) {
    // The explicit length of 6 keeps both zeros in the string; built from the pointer alone it
    // would stop at "Text" and test nothing.
    EXPECT_EQ(TrimMessageEnd(std::string("Text\0\0", 6)), "Text");
}

TEST(OleSysMessage, SystemTextTrimmedOrTheCodeInUpperCaseHex) {
    struct Case {
        HRESULT code;
        const char* message;
    };
    // Success codes have a text too. The last three rows fall back to the code as eight digits
    // padded with zeros, so 0xABC gives 00000ABC.
    const Case cases[] = {
        {S_FALSE, "Incorrect function"},
        {S_OK, "The operation completed successfully"},
        {CO_E_CLASSSTRING, "Invalid class string"},
        {DISP_E_EXCEPTION, "Exception occurred"},
        {DISP_E_UNKNOWNNAME, "Unknown name"},
        {RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients"},
        {HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), "The RPC server is unavailable"},
        {E_FAIL, "Unspecified error"},
        {E_INVALIDARG, "The parameter is incorrect"},
        {static_cast<HRESULT>(0x80040200), "OLE error 80040200"},
        {static_cast<HRESULT>(0x8ABCDEF0), "OLE error 8ABCDEF0"},
        {static_cast<HRESULT>(0x00000ABC), "OLE error 00000ABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OleSysMessage(c.code), SystemText(c.code, c.message)) << std::hex << "code: " << c.code;
}

TEST(OleCheck, SuccessCodesReturnAndFailuresRaiseTheirCode) {
    EXPECT_NO_THROW(OleCheck(S_OK));
    EXPECT_NO_THROW(OleCheck(S_FALSE));
    try {
        OleCheck(CO_E_CLASSSTRING);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not see it.
        FAIL() << "no failure raised";
    } catch (const EOleSysError& failure) {
        EXPECT_EQ(failure.Message(), SystemText(CO_E_CLASSSTRING, "Invalid class string"));
        EXPECT_EQ(failure.ErrorCode(), CO_E_CLASSSTRING);
    }
}

TEST(FailureFamily, KindsNestAsTheShellCatchesThem) {
    const EOleException exception("Bad slide", E_FAIL, "Host", "help.chm", 12);
    const EOleSysError& sys = exception;
    const EOleError& ole = exception;
    const Exception& base = exception;
    EXPECT_EQ(sys.ErrorCode(), E_FAIL);
    EXPECT_EQ(ole.Message(), "Bad slide");
    EXPECT_STREQ(base.what(), "Bad slide");
    EXPECT_EQ(exception.Source(), "Host");
    EXPECT_EQ(exception.HelpFile(), "help.chm");
    EXPECT_EQ(exception.HelpContext(), 12u);

    const EVariantInvalidOpError invalid;
    const Exception& invalidBase = invalid;
    EXPECT_EQ(invalidBase.Message(), "Invalid variant operation");
    // A handler for EOleError does not catch an invalid variant operation; only one for Exception
    // does.
    EXPECT_EQ(dynamic_cast<const EOleError*>(&invalidBase), nullptr);
}

}  // namespace
