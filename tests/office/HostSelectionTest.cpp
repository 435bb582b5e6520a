// Which host the class registry's "PowerPoint.Application" gets: the office
// when it is installed, unless SLIDEREMOTE_HOST pins one.
#include "HostSelection.h"
#include "MemoryBackend.h"
#include "OfficeBackend.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class HostSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before anything is saved or changed: if it fails, the test body is skipped and
        // TearDown has nothing to restore.
        ASSERT_TRUE(office::OfficeInstalled());
        Save("SLIDEREMOTE_HOST");
        Save("SLIDEREMOTE_OFFICE_PROFILE");
        Save("DISPLAY");
        setenv("SLIDEREMOTE_OFFICE_PROFILE", officetest::TestProfile().c_str(), 1);
        unsetenv("DISPLAY");  // headless
    }
    void TearDown() override {
        // A variable that was not set before is removed again, not left as an empty string.
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    void Save(const char* name) {
        const char* value = std::getenv(name);
        // getenv's pointer may go stale once setenv changes that variable, so the value is copied
        // into a string here.
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(HostSelectionTest, TheOfficeServesWhenInstalledUnlessTheBuiltInHostIsPinned) {
    struct Case {
        const char* pin;  // nullptr: not set
        bool office;
    };
    // An empty pin counts as no pin. Only "builtin" turns the office down, even though it is
    // installed.
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"office", true}, Case{"builtin", false}}) {
        SCOPED_TRACE(c.pin ? c.pin : "(unset)");
        c.pin ? setenv("SLIDEREMOTE_HOST", c.pin, 1) : unsetenv("SLIDEREMOTE_HOST");
        std::unique_ptr<pphost::Backend> backend = classes::MakeHostBackend();
        ASSERT_TRUE(backend);
        auto* officeBackend = dynamic_cast<office::OfficeBackend*>(backend.get());
        EXPECT_EQ(officeBackend != nullptr, c.office);
        // Exactly one of the two casts succeeds in each case, so a third kind of backend would
        // fail here when the built-in host is expected.
        EXPECT_EQ(dynamic_cast<pphost::MemoryBackend*>(backend.get()) == nullptr, c.office);
        // Ends this case's office before the next case starts another.
        if (officeBackend) officeBackend->Quit();
    }
}

}  // namespace
