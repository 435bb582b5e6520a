// The registered host in a program without a QApplication: the same members,
// no window (a widget there would abort the program).
#include "tests/builtin/TestHost.h"

#include <QApplication>

namespace builtintest {
namespace {

class ConsoleTest : public HostTest {
protected:
    void SetUp() override {
        if (QCoreApplication::instance()) GTEST_SKIP() << "runs only with --without-qt";
        HostTest::SetUp();
    }
};

TEST_F(ConsoleTest, RegisteredHostWorksWithoutAWindow) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"powerpoint.application", &clsid), S_OK);
    IDispatch* raw = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&raw)),
              S_OK);
    Variant app = Variant::AttachDispatch(raw);
    Put(app, "Visible", true);
    EXPECT_EQ(RawGet(app, "Visible").result.Get().boolVal, VARIANT_TRUE);
    Variant slides = AddPresentation(app, 3);
    Put(CallFor(Get(CallFor(slides, "Range", {NumberArray({1, 3})}), "ColorScheme"), "Colors", {1}), "RGB", 0xFF);
    EXPECT_EQ(IntOf(Get(CallFor(Get(CallFor(slides, "Item", {3}), "ColorScheme"), "Colors", {1}), "RGB")), 0xFF);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    Call(app, "Quit");
}

}  // namespace
}  // namespace builtintest
