#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace officetest {
namespace {

class ProfileEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        if (!Dir().empty()) std::filesystem::remove_all(Dir(), ignored);
    }
    static std::string& Dir() {
        static std::string dir;
        return dir;
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ProfileEnvironment);

}  // namespace

const std::string& TestProfile() {
    std::string& dir = ProfileEnvironment::Dir();
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "slideremote-office-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary profile folder");
        dir = pattern;
    }
    return dir;
}

office::OfficeOptions TestOptions(bool headless) {
    office::OfficeOptions options;
    options.profileDir = TestProfile();
    options.headless = headless;
    return options;
}

bool ProcessAlive(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(status >> pidText >> name >> state)) return false;
    return state != "Z" && state != "X";
}

}  // namespace officetest
