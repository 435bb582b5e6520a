// Hostile text typed into the window's edit box, taken by the recolour
// button's handler as the window takes it (QString to UTF-8), against a
// recording host: a clear message, no crash, and nothing sent to the host.
#include "app/Unit1.h"
#include "automation/OleErrors.h"
#include "commands/RecolourCommand.h"
#include "platform/ole/OleLayer.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Throws.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kNotAnInteger = "' is not a valid integer value";
const std::string kTooMany = "No more than 11 slide numbers can be given";

bool IsValidUtf8(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

class BadInputTest : public testing::Test {
protected:
    void SetUp() override {
        leaks_.Restart();
        form_ = std::make_unique<TForm1>();
        // Both lists set, so any text that did build would reach the host.
        form_->ComboBox1->setCurrentIndex(2);
        form_->ComboBox2->setCurrentIndex(4);
        PowerPointApp = host_.NewApp();
        host_.ClearLog();
    }
    void TearDown() override {
        PowerPointApp.Clear();
        form_.reset();
        EXPECT_EQ(host_.LiveObjects(), 0u);
        leaks_.ExpectNoneLeft();
    }

    // Types text into the edit box and clicks; the failure's message, or "" on success.
    std::string Click(const QString& text) {
        form_->Edit1->setText(text);
        try {
            form_->Button6Click(form_->Button6);
        } catch (const Exception& failure) {
            return failure.Message();
        }
        return "";
    }

    // The click failed with message and sent the host nothing.
    void ExpectRefused(const QString& text, const std::string& message) {
        host_.ClearLog();
        const std::string shown = Click(text);
        EXPECT_EQ(shown.size(), message.size());
        EXPECT_TRUE(shown == message) << "message starts: " << shown.substr(0, 80);
        EXPECT_TRUE(IsValidUtf8(shown)) << "the message box shows the message as UTF-8";
        EXPECT_TRUE(host_.Calls().empty()) << host_.Calls().size() << " calls reached the host";
    }

    testhost::RecordingHost host_;
    std::unique_ptr<TForm1> form_;
    testhost::LeakGuard leaks_;
};

TEST_F(BadInputTest, MegabyteTextsAndThousandsOfCommasAreRefusedWhole) {
    constexpr std::size_t kMegabyte = 1 << 20;
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::string letters(kMegabyte, 'x');
    const std::string digits(kMegabyte, '9');
    const std::string blanks(kMegabyte, ' ');
    const std::string commas(5000, ',');
    const std::vector<Case> cases = {
        {"a megabyte of letters", letters, "'" + letters + kNotAnInteger},
        {"a megabyte of digits, far past 32 bits", digits, "'" + digits + kNotAnInteger},
        {"a megabyte of blanks", blanks, "'" + blanks + kNotAnInteger},
        {"a megabyte of numbers", Repeated("1,", kMegabyte / 2), kTooMany},
        {"a megabyte of numbers with an error after the eleventh", Repeated("1,", 11) + letters,
         "'" + letters + kNotAnInteger},
        {"5,000 commas", commas, "'" + kNotAnInteger},
        {"a number and 5,000 commas", "7" + commas, "'" + kNotAnInteger},
        // The twelfth piece is converted before it is counted: the empty piece is reported.
        {"eleven numbers and 5,000 commas", Repeated("3,", 11) + commas, "'" + kNotAnInteger},
        {"twelve numbers and 5,000 commas", Repeated("3,", 12) + commas, kTooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(QString::fromStdString(c.text), c.message);
    }
}

TEST_F(BadInputTest, EverySingleByteValue) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(testing::Message() << "byte " << value);
        // The byte as the character of that code, which is how the edit box holds it.
        const QString typed(QChar(static_cast<char16_t>(value)));
        const std::string piece = typed.toStdString();
        if (value >= '0' && value <= '9') {
            // A slide number: the text builds and the change goes to the host.
            host_.ClearLog();
            EXPECT_EQ(Click(typed), "");
            EXPECT_EQ(host_.Invokes().size(), 12u);
        } else if (value == ',') {
            ExpectRefused(typed, "'" + kNotAnInteger);
        } else {
            ExpectRefused(typed, "'" + piece + kNotAnInteger);
        }
    }
}

TEST(BadBytesInTheCommand, EverySingleRawByteIsRefusedBeforeTheHost) {
    // The command itself takes any bytes, not only the edit box's UTF-8.
    testhost::RecordingHost host;
    Variant app = host.NewApp();
    host.ClearLog();
    for (int value = 0; value < 256; ++value) {
        if (value >= '0' && value <= '9') continue;
        SCOPED_TRACE(testing::Message() << "byte " << value);
        const char byte = static_cast<char>(value);
        const std::string text(1, byte);
        EXPECT_TRUE(testhost::ThrowsWithMessage<Exception>(
            [&] {
                RecolourSlides(
                    app, text, [] { return 0; }, [] { return 1; });
            },
            value == ',' ? "'" + kNotAnInteger : "'" + text + kNotAnInteger));
    }
    EXPECT_TRUE(host.Calls().empty());
    app.Clear();
    EXPECT_EQ(host.LiveObjects(), 0u);
}

TEST_F(BadInputTest, LoneSurrogatesBecomeQuestionMarksInTheMessage) {
    // Qt's UTF-8 encoder writes a question mark for each code unit that is no
    // part of a pair, so the message stays valid UTF-8.
    const std::string replacement = "?";
    struct Case {
        const char* name;
        std::u16string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a lone high surrogate", u"\xD800", "'" + replacement + kNotAnInteger},
        {"a lone low surrogate", u"\xDFFF", "'" + replacement + kNotAnInteger},
        {"a pair in the wrong order", u"\xDC00\xD800", "'" + replacement + replacement + kNotAnInteger},
        {"a lone surrogate after good numbers", u"1,2,\xDBFF", "'" + replacement + kNotAnInteger},
        {"a lone surrogate inside a number",
         u"1\xD834"
         u"2",
         "'1" + replacement + "2" + kNotAnInteger},
        {"a high surrogate at the very end of a number", u"3,4\xD83D", "'4" + replacement + kNotAnInteger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(QString::fromUtf16(c.text.data(), static_cast<qsizetype>(c.text.size())), c.message);
    }
}

}  // namespace
