// The office host as the program reaches it: a module loaded at run time when
// the office is wanted, with the built-in host in its place when the module
// cannot be loaded, unless SLIDEREMOTE_HOST pins the office.
#include "HostRegistration.h"
#include "HostSelection.h"
#include "MemoryBackend.h"
#include "OfficeModule.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef SLIDEREMOTE_TEST_OFFICE_MODULE
#include "ColorChoices.h"
#include "DispatchObject.h"
#include "HostCommands.h"
#include "LateBoundCall.h"
#include "OleErrors.h"
#include "OleLayer.h"
#include "RecolourCommand.h"
#include "Throws.h"
#include "Variant.h"
#endif

namespace {

bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

// Before any test could have loaded the module.
const bool unoMappedAtStart = Mapped("libuno_");

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Sets environment variables for one test and puts them back after it.
class EnvironmentTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class OfficeModuleTest : public EnvironmentTest {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("slideremote-module-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "not-a-library.so") << "not a shared object\n";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        EnvironmentTest::TearDown();
    }
    static std::string SharedLibraryWithoutTheEntries() {
        Dl_info info{};
        EXPECT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
        return info.dli_fname ? info.dli_fname : "";
    }

    std::filesystem::path folder;
};

TEST_F(OfficeModuleTest, AModuleThatCannotBeLoadedSaysWhy) {
    const std::string missing = (folder / "missing.so").string();
    const std::string garbage = (folder / "not-a-library.so").string();
    const std::string other = SharedLibraryWithoutTheEntries();
    ASSERT_FALSE(other.empty());
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> said;  // parts of the failure
    };
    const Case cases[] = {
        {{}, {"slideremote-office.so is not installed"}},
        {{missing}, {"slideremote-office.so is not installed", missing}},
        {{garbage}, {garbage}},  // the loader's own words name the file
        {{missing, garbage}, {garbage}},
        {{other}, {other, "not the office host's module"}},
        // The first failure to load is the one told.
        {{garbage, other}, {garbage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.empty() ? "(none)" : c.paths.back());
        const classes::OfficeModule module = classes::LoadOfficeModule(c.paths);
        EXPECT_FALSE(module.Loaded());
        EXPECT_FALSE(module.OfficeInstalled());
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(module.failure, part)) << module.failure;
    }
    // The loader's reason itself, not only the path.
    const classes::OfficeModule module = classes::LoadOfficeModule({garbage});
    EXPECT_GT(module.failure.size(), garbage.size() + 2) << module.failure;
}

TEST_F(OfficeModuleTest, WithoutTheModuleTheBuiltInHostServesUnlessTheOfficeIsPinned) {
    const classes::OfficeModule broken = classes::LoadOfficeModule({(folder / "not-a-library.so").string()});
    ASSERT_FALSE(broken.failure.empty());
    ASSERT_NE(broken.failure.back(), '.') << broken.failure;
    struct Case {
        const char* choice;
        bool asksForTheModule;
    };
    for (const Case c : {Case{"", true}, Case{"anything", true}, Case{"builtin", false}}) {
        SCOPED_TRACE(c.choice);
        int asked = 0;
        const auto backend = classes::ChooseHostBackend(c.choice, [&]() -> const classes::OfficeModule& {
            ++asked;
            return broken;
        });
        EXPECT_NE(dynamic_cast<pphost::MemoryBackend*>(backend.get()), nullptr);
        EXPECT_EQ(asked, c.asksForTheModule ? 1 : 0);
    }
    EXPECT_TRUE(testhost::Throws<pphost::HostError>(
        [&] { classes::ChooseHostBackend("office", [&]() -> const classes::OfficeModule& { return broken; }); },
        [&](const pphost::HostError& e) {
            EXPECT_EQ(e.Code(), office::kServerExecFailure);
            // The loader's words ("…: invalid ELF header") closed by a full stop.
            EXPECT_EQ(e.Description(), "Office : the office host cannot be loaded: " + broken.failure + ".");
        }));
}

#ifdef SLIDEREMOTE_TEST_OFFICE_MODULE

const HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
const char* const kOfficeHostName = "Presentation host (LibreOffice Impress)";

class OfficeThroughTheModuleTest : public EnvironmentTest {
protected:
    void SetUp() override {
        Set("SLIDEREMOTE_OFFICE_PROFILE", officetest::TestProfile().c_str());
        Set("DISPLAY", nullptr);  // headless
        Set("WAYLAND_DISPLAY", nullptr);
    }
};

TEST_F(OfficeThroughTheModuleTest, TheProgramLoadsTheOfficesLibrariesOnlyWithTheModule) {
    EXPECT_FALSE(unoMappedAtStart);
    const classes::OfficeModule& module = classes::InstalledOfficeModule();
    ASSERT_TRUE(module.Loaded()) << module.failure;
    EXPECT_TRUE(module.OfficeInstalled());
    EXPECT_TRUE(Mapped("slideremote-office.so"));
    EXPECT_TRUE(Mapped("libuno_"));
    // A second look finds the same module.
    EXPECT_EQ(classes::InstalledOfficeModule().makeBackend, module.makeBackend);
    // From where it was expected: the build's (there is no ../lib/slideremote
    // beside this test's folder), or the one the test below copies beside its copy.
    const char* expected = std::getenv("SLIDEREMOTE_TEST_MODULE_FROM");
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(module.installed), &info), 0);
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname),
              std::filesystem::canonical(expected ? expected : SLIDEREMOTE_TEST_OFFICE_MODULE));
}

// An installed program: bin/slideremote finds lib/slideremote/slideremote-office.so
// before the build's. A copy of this test program in such a tree runs the test above.
TEST_F(OfficeThroughTheModuleTest, AnInstalledProgramFindsTheModuleBesideItsFolder) {
    if (std::getenv("SLIDEREMOTE_TEST_MODULE_FROM")) GTEST_SKIP() << "already the installed copy";
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("slideremote-installed-" + std::to_string(getpid()));
    struct Removed {
        std::filesystem::path path;
        ~Removed() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removed{root};
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "lib/slideremote");
    const std::filesystem::path program = root / "bin/office_module_tests";
    const std::filesystem::path module = root / "lib/slideremote/slideremote-office.so";
    std::filesystem::copy_file("/proc/self/exe", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::copy_file(SLIDEREMOTE_TEST_OFFICE_MODULE, module);
    Set("SLIDEREMOTE_TEST_MODULE_FROM", module.c_str());
    const std::string command =
        "'" + program.string() +
        "' --gtest_brief=1"
        " --gtest_filter=OfficeThroughTheModuleTest.TheProgramLoadsTheOfficesLibrariesOnlyWithTheModule";
    FILE* child = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, child)) output.append(buffer, n);
    EXPECT_EQ(pclose(child), 0) << output;
    EXPECT_TRUE(Contains(output, "[  PASSED  ] 1 test.")) << output;  // the test ran, and only it
}

TEST_F(OfficeThroughTheModuleTest, TheOfficeServesWhenInstalledUnlessTheBuiltInHostIsPinned) {
    struct Case {
        const char* pin;  // nullptr: not set
        bool office;
    };
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"office", true}, Case{"builtin", false}}) {
        SCOPED_TRACE(c.pin ? c.pin : "(unset)");
        Set("SLIDEREMOTE_HOST", c.pin);
        std::unique_ptr<pphost::Backend> backend = classes::MakeHostBackend();
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend->HostName() == kOfficeHostName, c.office);
        EXPECT_EQ(dynamic_cast<pphost::MemoryBackend*>(backend.get()) == nullptr, c.office);
        if (c.office) {
            // The standard scheme came across: a new slide is white with black text.
            const pphost::PresentationId p = backend->AddPresentation(false);
            const pphost::SlideId slide = backend->AddSlide(p, 1, 2);
            for (int entry = 1; entry <= 8; ++entry)
                EXPECT_EQ(backend->SchemeColor(p, slide, static_cast<pphost::SchemeEntry>(entry)),
                          pphost::MemoryBackend::kStandardScheme[static_cast<std::size_t>(entry - 1)]);
            backend->Quit();
        }
    }
}

// The remote's own commands, through the class registry's "PowerPoint.Application".
TEST_F(OfficeThroughTheModuleTest, TheRemotesCommandsReachTheOfficeByProgId) {
    Set("SLIDEREMOTE_HOST", "office");
    const ole::ScopedClassRegistration hosts = classes::RegisterHosts();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        Variant app;
        StartHost(app);
        AddPresentation(app);
        AddSlide(app);
        AddSlide(app);
        const Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
        EXPECT_EQ(Get(slides, "Count").Get().lVal, 3);  // the office's own first slide and two
        RecolourSlides(
            app, "1,3", [] { return 2; }, [] { return 0; });
        for (int slide = 1; slide <= 3; ++slide) {
            SCOPED_TRACE(slide);
            const Variant rgb =
                Get(CallFor(Get(CallFor(slides, "Range", {slide}), "ColorScheme"), "Colors", {1}), "RGB");
            EXPECT_EQ(rgb.Get().lVal, slide == 2 ? 0xFFFFFF : ColorChoices[2]);
        }
        // A host exception's source is the office host's.
        EXPECT_TRUE(
            testhost::Throws<EOleException>([&] { CallFor(slides, "Range", {9}); },
                                            [](const EOleException& e) { EXPECT_EQ(e.Source(), kOfficeHostName); }));
        QuitHost(app);
        EXPECT_TRUE(testhost::Throws<EOleSysError>(
            [&] { AddPresentation(app); },
            [](const EOleSysError& e) { EXPECT_EQ(e.ErrorCode(), kServerUnavailable); }));
    }
    CoUninitialize();
    EXPECT_EQ(pphost::LiveObjectCount(), 0u);
}

#endif

}  // namespace
