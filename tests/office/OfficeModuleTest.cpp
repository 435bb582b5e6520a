// The office host as the program reaches it: a module loaded at run time when
// the office is wanted, with the built-in host in its place when the module
// cannot be loaded, unless SLIDEREMOTE_HOST pins the office.
#include "automation/OleErrors.h"
#include "hosts/builtin/MemoryBackend.h"
#include "hosts/selection/HostRegistration.h"
#include "hosts/selection/HostSelection.h"
#include "hosts/selection/OfficeModule.h"
#include "platform/ole/ComApartment.h"
#include "platform/vcl/ErrorBoxText.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef SLIDEREMOTE_TEST_OFFICE_MODULE
#include "automation/LateBoundCall.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/builtin/Application.h"
#include "hosts/builtin/DispatchObject.h"
#include "platform/ole/OleLayer.h"
#include "platform/ole/PosixOwners.h"
#include "recolour/ColorChoices.h"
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
        // Last set first, so that a variable set twice gets its first value back.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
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
    void SetUp() override { std::ofstream(folder / "not-a-library.so") << "not a shared object\n"; }
    static std::string SharedLibraryWithoutTheEntries() {
        Dl_info info{};
        EXPECT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
        return info.dli_fname ? info.dli_fname : "";
    }

    testhost::TemporaryFolder temporary{"slideremote-module"};
    const std::filesystem::path& folder = temporary.Path();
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
        const hosts::selection::OfficeModule module = hosts::selection::LoadOfficeModule(c.paths);
        EXPECT_FALSE(module.Loaded());
        EXPECT_FALSE(module.OfficeInstalled());
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(module.failure, part)) << module.failure;
    }
    // The loader's reason itself, not only the path.
    const hosts::selection::OfficeModule module = hosts::selection::LoadOfficeModule({garbage});
    EXPECT_GT(module.failure.size(), garbage.size() + 2) << module.failure;
}

TEST_F(OfficeModuleTest, WithoutTheModuleTheBuiltInHostServesUnlessTheOfficeIsPinned) {
    const hosts::selection::OfficeModule broken =
        hosts::selection::LoadOfficeModule({(folder / "not-a-library.so").string()});
    ASSERT_FALSE(broken.failure.empty());
    ASSERT_NE(broken.failure.back(), '.') << broken.failure;
    struct Case {
        const char* choice;
        bool asksForTheModule;
    };
    for (const Case c : {Case{"", true}, Case{"builtin", false}}) {
        SCOPED_TRACE(c.choice);
        int asked = 0;
        const auto backend = hosts::selection::ChooseHostBackend(hosts::selection::HostChoiceFrom(c.choice),
                                                                 hosts::selection::BuiltInWindow::None,
                                                                 [&]() -> const hosts::selection::OfficeModule& {
                                                                     ++asked;
                                                                     return broken;
                                                                 });
        EXPECT_NE(dynamic_cast<hosts::builtin::MemoryBackend*>(backend.get()), nullptr);
        EXPECT_EQ(asked, c.asksForTheModule ? 1 : 0);
    }
    const std::string reason =
        "Office : the office host cannot be loaded: " + broken.failure + (broken.failure.back() == '.' ? "" : ".");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(testhost::Throws<hosts::HostError>(
        [&] {
            hosts::selection::ChooseHostBackend(hosts::selection::HostChoice::Office,
                                                hosts::selection::BuiltInWindow::None,
                                                [&]() -> const hosts::selection::OfficeModule& { return broken; });
        },
        [&](const hosts::HostError& e) {
            EXPECT_EQ(e.Code(), hosts::office::kServerExecFailure);
            // The loader's words ("…: invalid ELF header") closed by a full stop.
            EXPECT_EQ(e.Description(), reason);
        }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "slideremote: " + reason + "\n");
}

TEST(HostChoice, SlideremoteHostNamesTheHostInLowerCaseOrIsRefused) {
    struct Case {
        const char* pin;
        hosts::selection::HostChoice choice;
    };
    const Case cases[] = {
        {"", hosts::selection::HostChoice::Installed},
        {"builtin", hosts::selection::HostChoice::BuiltIn},
        {"office", hosts::selection::HostChoice::Office},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::selection::HostChoiceFrom(c.pin), c.choice) << c.pin;
    for (const char* pin : {"Office", "BuiltIn", "buitin", "anything", " office", "office\n"}) {
        SCOPED_TRACE(pin);
        try {
            hosts::selection::HostChoiceFrom(pin);
            ADD_FAILURE() << "taken";
        } catch (const hosts::selection::UnknownHostChoice& unknown) {
            const std::string message = unknown.what();
            // One line, that names the value and lists the valid ones.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(message.rfind("SLIDEREMOTE_HOST=", 0), 0u) << message;
            EXPECT_TRUE(Contains(message, "builtin (the built-in host) and office (LibreOffice Impress)")) << message;
        }
    }
}

// What the user reads when the host cannot start: the system's text for the
// code in the error box, the reason on stderr.
TEST(HostStartFailure, TheErrorBoxSaysServerExecutionFailed) {
    EXPECT_EQ(platform::vcl::ErrorBoxText(OleSysMessage(hosts::office::kServerExecFailure)),
              "Server execution failed.");
}

TEST(HostStartFailure, TheReasonIsOneLineOnStderr) {
    testing::internal::CaptureStderr();
    hosts::selection::ReportStartFailure("Office : the office said\nthis and that.");
    hosts::selection::ReportStartFailure("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "slideremote: Office : the office said this and that.\n"
              "slideremote: the presentation host did not start\n");
}

#ifdef SLIDEREMOTE_TEST_OFFICE_MODULE

const HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
const char* const kOfficeHostName = "Presentation host (LibreOffice Impress)";

// Set in the environment of a second remote that a test starts.
const char* const kSecondRemoteEnds = "SLIDEREMOTE_TEST_SECOND_REMOTE_ENDS";
// The X display of the remotes started at once.
const char* const kRemotesDisplay = "SLIDEREMOTE_TEST_REMOTES_DISPLAY";

class OfficeThroughTheModuleTest : public EnvironmentTest {
protected:
    void SetUp() override {
        // A second remote shares the first one's folder of profiles, as two remotes of one user do.
        if (!std::getenv(kSecondRemoteEnds)) Set("SLIDEREMOTE_OFFICE_PROFILES", officetest::TestProfile().c_str());
        Set("DISPLAY", nullptr);  // headless
        Set("WAYLAND_DISPLAY", nullptr);
    }
};

TEST_F(OfficeThroughTheModuleTest, TheProgramLoadsTheOfficesLibrariesOnlyWithTheModule) {
    EXPECT_FALSE(unoMappedAtStart);
    const hosts::selection::OfficeModule& module = hosts::selection::InstalledOfficeModule();
    const char* expected = std::getenv("SLIDEREMOTE_TEST_MODULE_FROM");
    if (expected && !*expected) {
        // An installed copy with no module beside it: nothing is loaded, and the failure says where it looked.
        EXPECT_FALSE(module.Loaded());
        const auto self = std::filesystem::canonical("/proc/self/exe");
        EXPECT_TRUE(Contains(module.failure, (self.parent_path().parent_path() / SLIDEREMOTE_TEST_MODULE_DIR).string()))
            << module.failure;
        EXPECT_FALSE(Mapped("slideremote-office.so"));
        EXPECT_FALSE(Mapped("libuno_"));
        return;
    }
    ASSERT_TRUE(module.Loaded()) << module.failure;
    EXPECT_TRUE(module.OfficeInstalled());
    EXPECT_TRUE(Mapped("slideremote-office.so"));
    EXPECT_TRUE(Mapped("libuno_"));
    // A second look finds the same module.
    EXPECT_EQ(hosts::selection::InstalledOfficeModule().makeBackend, module.makeBackend);
    // From where it was expected: the build's, in lib/<multiarch>/slideremote beside the
    // folder of this test, or the one the test below copies beside its copy.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(module.installed), &info), 0);
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname),
              std::filesystem::canonical(expected ? expected : SLIDEREMOTE_TEST_OFFICE_MODULE));
}

// Runs one test of this program as a program of its own (a copy, or this
// program itself), with the environment of this one; its output and whether it passed.
std::pair<bool, std::string> RunTest(const std::filesystem::path& program, const std::string& test) {
    const std::string command = "'" + std::filesystem::canonical(program).string() +
                                "' --gtest_brief=1 --gtest_also_run_disabled_tests" + " --gtest_filter=" + test +
                                " 2>&1";
    UniquePipeStream child(popen(command.c_str(), "r"));
    if (!child) return {false, "cannot run " + program.string()};
    std::string output;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, child.Get())) output.append(buffer, n);
    const bool passed = CloseAndWait(child) == 0 && Contains(output, "[  PASSED  ] 1 test.");  // it ran, and only it
    return {passed, output};
}

// An installed program: bin/slideremote finds lib/<multiarch>/slideremote/slideremote-office.so
// beside its folder, and only there: never the build's, even with a build
// tree on the same machine. A copy of this test program in such a tree runs
// the test above.
TEST_F(OfficeThroughTheModuleTest, AnInstalledProgramFindsTheModuleBesideItsFolderOnly) {
    if (std::getenv("SLIDEREMOTE_TEST_MODULE_FROM")) GTEST_SKIP() << "already the installed copy";
    for (const bool withModule : {true, false}) {
        SCOPED_TRACE(withModule ? "with the module" : "without the module");
        const testhost::TemporaryFolder installed("slideremote-installed");
        const std::filesystem::path& root = installed.Path();
        std::filesystem::create_directories(root / SLIDEREMOTE_TEST_BIN_DIR);
        std::filesystem::create_directories(root / SLIDEREMOTE_TEST_MODULE_DIR);
        const std::filesystem::path program = root / SLIDEREMOTE_TEST_BIN_DIR / "office_module_tests";
        const std::filesystem::path module = root / SLIDEREMOTE_TEST_MODULE_DIR / "slideremote-office.so";
        std::filesystem::copy_file("/proc/self/exe", program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        if (withModule) std::filesystem::copy_file(SLIDEREMOTE_TEST_OFFICE_MODULE, module);
        Set("SLIDEREMOTE_TEST_MODULE_FROM", withModule ? module.c_str() : "");
        const auto [passed, output] =
            RunTest(program, "OfficeThroughTheModuleTest.TheProgramLoadsTheOfficesLibrariesOnlyWithTheModule");
        EXPECT_TRUE(passed) << output;
    }
}

// The program carries no path of the build tree to the module.
TEST(OfficeModulePath, TheProgramCarriesNoPathOfTheBuildsModule) {
    std::ifstream program(SLIDEREMOTE_TEST_PROGRAM, std::ios::binary);
    ASSERT_TRUE(program) << SLIDEREMOTE_TEST_PROGRAM;
    const std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100000u);
    EXPECT_FALSE(Contains(bytes, SLIDEREMOTE_TEST_OFFICE_MODULE));
    EXPECT_FALSE(Contains(bytes, std::filesystem::path(SLIDEREMOTE_TEST_OFFICE_MODULE).parent_path().string()));
}

TEST_F(OfficeThroughTheModuleTest, TheOfficeServesWhenInstalledUnlessTheBuiltInHostIsPinned) {
    struct Case {
        const char* pin;  // nullptr: not set
        bool office;
    };
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"office", true}, Case{"builtin", false}}) {
        SCOPED_TRACE(c.pin ? c.pin : "(unset)");
        Set("SLIDEREMOTE_HOST", c.pin);
        std::unique_ptr<hosts::Backend> backend = hosts::selection::MakeHostBackend(
            hosts::selection::HostChoiceFromEnvironment(), hosts::selection::BuiltInWindow::None);
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend->HostName() == kOfficeHostName, c.office);
        EXPECT_EQ(dynamic_cast<hosts::builtin::MemoryBackend*>(backend.get()) == nullptr, c.office);
        if (c.office) {
            // The standard scheme came across: a new slide is white with black text.
            const hosts::PresentationId p = backend->AddPresentation(false);
            const hosts::SlideId slide = backend->AddSlide(p, 1, 2);
            for (int entry = 1; entry <= 8; ++entry)
                EXPECT_EQ(backend->SchemeColor(p, slide, static_cast<hosts::SchemeEntry>(entry)),
                          hosts::builtin::MemoryBackend::kStandardScheme[static_cast<std::size_t>(entry - 1)]);
            backend->Quit();
        }
    }
}

// The office pinned as the host, the program's classes registered and COM
// open on the test's thread; every object of the host is given back by the end.
class OfficeByProgIdTest : public OfficeThroughTheModuleTest {
protected:
    void SetUp() override {
        OfficeThroughTheModuleTest::SetUp();
        Set("SLIDEREMOTE_HOST", "office");
        hosts_ = hosts::selection::RegisterHosts(hosts::selection::HostChoiceFromEnvironment(),
                                                 hosts::selection::BuiltInWindow::None);
        apartment_.emplace();
        ASSERT_TRUE(apartment_->Opened());
    }
    void TearDown() override {
        apartment_.reset();
        EXPECT_EQ(hosts::builtin::LiveObjectCount(), 0u);
        hosts_.Reset();
        OfficeThroughTheModuleTest::TearDown();
    }

    // A started host with a presentation of three slides: the office's own first one and two.
    static void StartWithThreeSlides(Variant& app) {
        StartHost(app);
        AddPresentation(app);
        AddSlide(app);
        AddSlide(app);
        EXPECT_EQ(SlideCount(app), 3);
    }
    static int SlideCount(const Variant& app) {
        return Get(Get(Get(app, "ActivePresentation"), "Slides"), "Count").Get().lVal;
    }

private:
    platform::ole::ScopedClassRegistration hosts_;
    std::optional<ComApartment> apartment_;
};

// A second remote, started as a program of its own by the test below: its
// own host through its own CoCreateInstance, with the same profiles folder.
// It quits, or lets go with its window never shown, as the test says.
TEST_F(OfficeByProgIdTest, DISABLED_ASecondRemote) {
    const char* ends = std::getenv(kSecondRemoteEnds);
    ASSERT_NE(ends, nullptr);
    Variant app;
    StartWithThreeSlides(app);
    if (std::string_view(ends) == "quit") QuitHost(app);
}

TEST_F(OfficeByProgIdTest, TwoRemotesEachHaveAnOfficeOfTheirOwn) {
    Variant app;
    StartHost(app);
    AddPresentation(app);
    AddSlide(app);
    int slides = 2;
    for (const char* ends : {"quit", "exit"}) {
        SCOPED_TRACE(ends);
        Set(kSecondRemoteEnds, ends);
        const auto [passed, output] = RunTest("/proc/self/exe", "OfficeByProgIdTest.DISABLED_ASecondRemote");
        EXPECT_TRUE(passed) << output;
        // This remote's office and presentation are untouched, and it goes on.
        AddSlide(app);
        EXPECT_EQ(SlideCount(app), ++slides);
    }
    // Each had a profile of its own.
    EXPECT_TRUE(std::filesystem::exists(officetest::TestProfile() + "/1/user"));
    EXPECT_TRUE(std::filesystem::exists(officetest::TestProfile() + "/2/user"));
    QuitHost(app);
}

// One of several remotes started at once by the test below: its own office
// through the module, with the folder of profiles they all share.
TEST_F(OfficeThroughTheModuleTest, DISABLED_OneOfManyRemotes) {
    ASSERT_NE(std::getenv(kSecondRemoteEnds), nullptr);
    // With the display the test gives: the offices' windows are where they trip over each other.
    Set("DISPLAY", std::getenv(kRemotesDisplay));
    std::unique_ptr<hosts::Backend> backend =
        hosts::selection::MakeHostBackend(hosts::selection::HostChoice::Office, hosts::selection::BuiltInWindow::None);
    const hosts::PresentationId p = backend->AddPresentation(false);
    backend->AddSlide(p, 2, 2);
    EXPECT_EQ(backend->SlideCount(p), 2u);
    backend->Quit();
}

TEST_F(OfficeThroughTheModuleTest, TenRemotesStartedAtOnceEachGetTheirOffice) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const officetest::XServer server = officetest::StartXvfb();
    ASSERT_GT(server.pid, 0);
    ASSERT_FALSE(server.display.empty());
    struct EndServer {
        pid_t pid;
        ~EndServer() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } endServer{server.pid};
    Set(kRemotesDisplay, server.display.c_str());
    Set(kSecondRemoteEnds, "quit");
    const std::string command = "'" + std::filesystem::canonical("/proc/self/exe").string() +
                                "' --gtest_brief=1 --gtest_also_run_disabled_tests"
                                " --gtest_filter=OfficeThroughTheModuleTest.DISABLED_OneOfManyRemotes 2>&1";
    constexpr int kRemotes = 10;
    std::vector<UniquePipeStream> remotes;
    for (int i = 0; i < kRemotes; ++i) remotes.emplace_back(popen(command.c_str(), "r"));
    for (int i = 0; i < kRemotes; ++i) {
        SCOPED_TRACE("remote " + std::to_string(i + 1));
        ASSERT_TRUE(remotes[i]);
        std::string output;
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, remotes[i].Get())) output.append(buffer, n);
        const int status = CloseAndWait(remotes[i]);
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(Contains(output, "[  PASSED  ] 1 test.")) << output;
    }
}

TEST_F(OfficeThroughTheModuleTest, AStartThatFailsSaysServerExecutionFailedAndWhyOnStderr) {
    const hosts::selection::OfficeModule& module = hosts::selection::InstalledOfficeModule();
    ASSERT_TRUE(module.Loaded()) << module.failure;
    const testhost::TemporaryFolder temporary("slideremote-soffice");
    const std::filesystem::path& folder = temporary.Path();
    const auto script = [&](const char* name, const char* text, std::filesystem::perms mode) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path) << text;
        std::filesystem::permissions(path, mode);
        return path.string();
    };
    using std::filesystem::perms;
    const std::string missing = (folder / "missing/soffice").string();
    const std::string notRunnable = script("plain", "#!/bin/sh\n", perms::owner_read | perms::owner_write);
    const std::string endsAtOnce = script("ends", "#!/bin/sh\nexit 3\n", perms::owner_all);
    const std::string silent = script("silent", "#!/bin/sh\nexec sleep 60\n", perms::owner_all);
    struct Case {
        const char* what;
        std::string program;
        std::chrono::milliseconds timeout;
        std::string reason;
    };
    const Case cases[] = {
        {"LibreOffice missing", missing, std::chrono::seconds(30),
         "Office : LibreOffice Impress is not installed: " + missing + " is missing."},
        {"soffice not runnable", notRunnable, std::chrono::seconds(30),
         "Office : " + notRunnable + " cannot be run: Permission denied."},
        // Started once more before it fails.
        {"soffice ends at once", endsAtOnce, std::chrono::seconds(30),
         "Office : the office ended before it answered (exit status 3), and again when started once more (exit "
         "status 3)."},
        {"an office that does not answer", silent, std::chrono::seconds(1),
         "Office : the office did not answer within 1 s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosts::office::OfficeOptions options;
        options.program = c.program;
        options.startTimeout = c.timeout;
        IDispatch* app = nullptr;
        testing::internal::CaptureStderr();
        const HRESULT hr = hosts::builtin::CreateApplication([&] { return module.MakeBackend(options); }, IID_IDispatch,
                                                             reinterpret_cast<void**>(&app));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "slideremote: " + c.reason + "\n");
        EXPECT_EQ(hr, hosts::office::kServerExecFailure);
        EXPECT_EQ(app, nullptr);
        EXPECT_EQ(platform::vcl::ErrorBoxText(OleSysMessage(hr)), "Server execution failed.");
    }
    EXPECT_EQ(hosts::builtin::LiveObjectCount(), 0u);
}

// The remote's own commands, through the class registry's "PowerPoint.Application".
TEST_F(OfficeByProgIdTest, TheRemotesCommandsReachTheOfficeByProgId) {
    Variant app;
    StartWithThreeSlides(app);
    const Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
    RecolourSlides(
        app, "1,3", [] { return 2; }, [] { return 0; });
    for (int slide = 1; slide <= 3; ++slide) {
        SCOPED_TRACE(slide);
        const Variant rgb = Get(CallFor(Get(CallFor(slides, "Range", {slide}), "ColorScheme"), "Colors", {1}), "RGB");
        EXPECT_EQ(rgb.Get().lVal, slide == 2 ? 0xFFFFFF : ColorChoices[2]);
    }
    // A host exception's source is the office host's.
    EXPECT_TRUE(
        testhost::Throws<EOleException>([&] { CallFor(slides, "Range", {9}); },
                                        [](const EOleException& e) { EXPECT_EQ(e.Source(), kOfficeHostName); }));
    QuitHost(app);
    EXPECT_TRUE(testhost::Throws<EOleSysError>(
        [&] { AddPresentation(app); }, [](const EOleSysError& e) { EXPECT_EQ(e.ErrorCode(), kServerUnavailable); }));
}

#endif

}  // namespace
