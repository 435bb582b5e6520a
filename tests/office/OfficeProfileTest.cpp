// The office's profiles and the files its pipes leave, without an office:
// every trap another user could set in the way is refused, not used, and
// only this user's own sockets are ever removed.
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/OfficePipe.h"
#include "hosts/office/OfficeProfile.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hosts::HostError;
using hosts::office::ProfileLease;

// lchown takes bare numbers, so no account has to exist under this id. GiveToStranger uses it for
// both the user and the group.
constexpr uid_t kStranger = 4242;

// Uses lstat, so a symbolic link answers for itself and not for its target. A path that cannot be
// read leaves the zeroed status and gives mode 0, which fails each comparison with 0600 or 0700.
// The mask keeps the sticky and set-id bits, so an expected 0700 also demands that those are
// clear.
mode_t Mode(const fs::path& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Counts direct entries only, without going into subfolders; a dangling link counts as one too. A
// folder that cannot be opened throws.
std::size_t Entries(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// Root alone can: the trap's file becomes another user's.
void GiveToStranger(const fs::path& path) {
    // lchown acts on the path itself, so a link would be given away and not what it points to. A
    // failure is recorded, but the case still runs on.
    if (lchown(path.c_str(), kStranger, kStranger) != 0) ADD_FAILURE() << "cannot give " << path << " away";
}

// The chmod is needed because the umask trims the mode of a new folder: under umask 022 a folder
// asked for as 0777 would end as 0755 and be no trap. Only the last folder of the path gets the
// mode; parents made on the way keep the default one.
void MakeFolder(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    chmod(path.c_str(), mode);
}

// Runs check on each case, the ones that plant files of another user
// (needsRoot) only as root: elsewhere the test says which it skipped.
template <class Case, std::size_t N, class Check>
void ForEachCase(const Case (&cases)[N], Check check) {
    // Skipping has to wait until the loop is over, because GTEST_SKIP returns from the function:
    // every case that can run has then run. A failure recorded on the way still fails the test.
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            skipped.push_back(c.what);
            continue;
        }
        check(c);
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped.size()
                     << " cases plant files of another user, which needs root, first: " << skipped.front();
}

// Each trap is set under root, with outside a folder of targets beside it; it
// gives the folder of profiles to take.
struct Trap {
    // ForEachCase reads only what and needsRoot, so any case type with these two members can be
    // passed to it.
    const char* what;
    bool needsRoot;  // it plants a file of another user
    // A plain function pointer, which the captureless lambdas convert to, lets the whole table be
    // constexpr.
    fs::path (*plant)(const fs::path& root, const fs::path& outside);
    // Searched for inside the error's description, so it can start at the last part of the path
    // and leave out the temporary root, which differs from run to run.
    const char* refusal;
};

constexpr Trap kTraps[] = {
    {"the folder of profiles belongs to another user", true,
     [](const fs::path& root, const fs::path&) {
         // With mode 0700 nobody else can write here, so the owner is the only thing left to
         // refuse.
         MakeFolder(root / "profiles", 0700);
         GiveToStranger(root / "profiles");
         return root / "profiles";
     },
     "profiles belongs to another user: not used"},
    {"the folder of profiles is open to everyone (0777)", false,
     [](const fs::path& root, const fs::path&) {
         MakeFolder(root / "profiles", 0777);
         return root / "profiles";
     },
     "profiles can be written by other users: not used"},
    {"a folder above it is open to everyone and not sticky", false,
     [](const fs::path& root, const fs::path&) {
         // Write access without the sticky bit lets any user rename or replace what lies inside,
         // so a profile folder below could be swapped. The profiles folder is not made here: the
         // refusal has to come from looking at its parent.
         MakeFolder(root / "open", 0777);
         return root / "open" / "profiles";
     },
     "open can be written by other users: not used"},
    {"a folder above it belongs to another user", true,
     [](const fs::path& root, const fs::path&) {
         // Mode 0755 keeps other users from writing, so this differs from the case before: the
         // folder's owner alone could still replace what is in it.
         MakeFolder(root / "theirs", 0755);
         GiveToStranger(root / "theirs");
         return root / "theirs" / "profiles";
     },
     "theirs belongs to another user: not used"},
    {"the folder of profiles is a symbolic link", false,
     [](const fs::path& root, const fs::path& outside) {
         // The target is a real 0700 folder of this user, so it would pass if the link were
         // followed. Only a look at the link itself can refuse it.
         fs::create_directory_symlink(outside, root / "profiles");
         return root / "profiles";
     },
     "profiles is a symbolic link or not a folder: not used"},
    {"the lock is a symbolic link", false,
     [](const fs::path& root, const fs::path& outside) {
         MakeFolder(root / "profiles", 0700);
         // Nothing named planted exists in outside. Opening the lock for creation through this
         // link would make it there, and the count of entries would go from 0 to 1.
         fs::create_symlink(outside / "planted", root / "profiles" / "1.lock");
         return root / "profiles";
     },
     "1.lock is a symbolic link: not used"},
    {"the lock is a second name of another file", false,
     [](const fs::path& root, const fs::path& outside) {
         MakeFolder(root / "profiles", 0700);
         // The file is regular and belongs to this user, so type and owner look right; what gives
         // it away is its link count of 2.
         std::ofstream(outside / "file") << "";
         fs::create_hard_link(outside / "file", root / "profiles" / "1.lock");
         return root / "profiles";
     },
     "1.lock is not a file of this user's alone: not used"},
    {"the lock belongs to another user", true,
     [](const fs::path& root, const fs::path&) {
         MakeFolder(root / "profiles", 0700);
         std::ofstream(root / "profiles" / "1.lock") << "";
         GiveToStranger(root / "profiles" / "1.lock");
         return root / "profiles";
     },
     "1.lock is not a file of this user's alone: not used"},
    {"the profile is a symbolic link", false,
     [](const fs::path& root, const fs::path& outside) {
         MakeFolder(root / "profiles", 0700);
         fs::create_directory_symlink(outside, root / "profiles" / "1");
         return root / "profiles";
     },
     "1 is a symbolic link or not a folder: not used"},
    {"the profile belongs to another user", true,
     [](const fs::path& root, const fs::path&) {
         MakeFolder(root / "profiles" / "1", 0700);
         // MakeFolder set the mode of the inner folder only. Closing the outer one as well leaves
         // the stranger's profile as the one thing to refuse.
         chmod((root / "profiles").c_str(), 0700);
         GiveToStranger(root / "profiles" / "1");
         return root / "profiles";
     },
     "1 belongs to another user: not used"},
};

TEST(OfficeProfile, EveryTrapOnTheWayToAProfileIsRefused) {
    ForEachCase(kTraps, [](const Trap& trap) {
        const testhost::TemporaryFolder root("slideremote-profile-trap");
        // The root is closed first so that its own mode can never be the reason for a refusal.
        chmod(root.Path().c_str(), 0700);
        const fs::path outside = root.Path() / "outside";
        MakeFolder(outside, 0700);
        const fs::path profiles = trap.plant(root.Path(), outside);
        // Counted after planting, since a trap may put something in outside itself: the hard link
        // case starts at 1 and must still be at 1 after the refusal.
        const std::size_t planted = Entries(outside);
        EXPECT_TRUE(testhost::Throws<HostError>([&] { ProfileLease::Take(profiles); },
                                                [&](const HostError& e) {
                                                    EXPECT_EQ(e.Code(), hosts::office::kServerExecFailure);
                                                    EXPECT_NE(e.Description().find(trap.refusal), std::string::npos)
                                                        << e.Description();
                                                }));
        // Nothing was made where the trap pointed.
        EXPECT_EQ(Entries(outside), planted);
    });
}

TEST(OfficeProfile, WhatIsMadeIsTheUsersAloneAndAnOlderReadableFolderIsClosed) {
    const testhost::TemporaryFolder root("slideremote-profile-made");
    // The root stays readable by others, which shows that a parent with 0755 is accepted.
    chmod(root.Path().c_str(), 0755);
    {
        // None of the three folders exists yet, so the lease has to make each level, and each is
        // checked below for 0700, along with the numbered profile and its lock.
        const ProfileLease lease = ProfileLease::Take(root.Path() / "a" / "b" / "profiles");
        for (const char* made : {"a", "a/b", "a/b/profiles", "a/b/profiles/1"})
            EXPECT_EQ(Mode(root.Path() / made), 0700u) << made;
        EXPECT_EQ(Mode(root.Path() / "a/b/profiles/1.lock"), 0600u);
        EXPECT_EQ(lease.Folder(), root.Path() / "a/b/profiles/1");
    }
    // Readable but not writable by others: such folders are tightened to 0700 and used, while the
    // 0777 folder among the traps is refused. The profile inside gets the same treatment.
    MakeFolder(root.Path() / "older" / "1", 0755);
    chmod((root.Path() / "older").c_str(), 0755);
    const ProfileLease lease = ProfileLease::Take(root.Path() / "older");
    EXPECT_EQ(Mode(root.Path() / "older"), 0700u);
    EXPECT_EQ(Mode(root.Path() / "older/1"), 0700u);
}

TEST(OfficeProfile, WhatAnOfficeRecordsIsReadByTheNextHolderOfItsProfile) {
    const testhost::TemporaryFolder root("slideremote-profile-record");
    {
        // The block ends this lease before the last check. While it lives, profile 1 is held and a
        // second Take gets profile 2; afterwards Take gets profile 1 again, with the name recorded
        // in it.
        ProfileLease lease = ProfileLease::Take(root.Path() / "profiles");
        EXPECT_EQ(lease.Recorded(), "");
        lease.Record("slideremote-0123");
        // A profile held is not taken twice.
        EXPECT_EQ(ProfileLease::Take(root.Path() / "profiles").Folder(), root.Path() / "profiles/2");
    }
    EXPECT_EQ(ProfileLease::Take(root.Path() / "profiles").Recorded(), "slideremote-0123");
}

// Unsets the named variables for its lifetime and puts the old values back at the end, even when
// an assertion leaves the test early. The names are kept as pointers, so they must outlive the
// object, as string literals do.
class Environment {
public:
    explicit Environment(std::vector<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive the unsetenv
            // that follows. An unset variable is kept as nullopt, apart from one set to empty
            // text, so each is restored as it was.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(OfficeProfile, WithoutAHomeTheProfilesGoWhereOnlyTheUserCanReach) {
    const Environment environment({"SLIDEREMOTE_OFFICE_PROFILES", "XDG_CACHE_HOME", "HOME", "XDG_RUNTIME_DIR"});
    // A null variable is unset, while "" is set but empty. A null expected means that no usable
    // folder is named and a temporary one must come back.
    struct Case {
        const char* what;
        const char* cache;
        const char* home;
        const char* runtime;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"a relative cache folder is no cache folder", "cache", "/home/someone", nullptr,
         "/home/someone/.cache/slideremote/office-profiles"},
        {"no home: the runtime folder", nullptr, "", "/run/user/7", "/run/user/7/slideremote/office-profiles"},
        {"no home, a relative runtime folder", nullptr, nullptr, "run", nullptr},
        {"neither", nullptr, nullptr, nullptr, nullptr},
    };
    fs::path temporary;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Sets or unsets all three variables on each round, so no case inherits a value from the
        // one before.
        for (const auto& [name, value] :
             {std::pair{"XDG_CACHE_HOME", c.cache}, std::pair{"HOME", c.home}, std::pair{"XDG_RUNTIME_DIR", c.runtime}})
            value ? setenv(name, value, 1) : unsetenv(name);
        const fs::path folder = hosts::office::DefaultProfilesDir();
        if (c.expected) {
            EXPECT_EQ(folder, c.expected);
            continue;
        }
        // A folder of this run's own, made for the user alone: never a fixed one.
        EXPECT_TRUE(folder.string().starts_with("/tmp/slideremote-")) << folder;
        EXPECT_NE(folder.parent_path(), "/tmp/slideremote");
        EXPECT_EQ(Mode(folder.parent_path()), 0700u);
        if (!temporary.empty()) {
            EXPECT_EQ(folder, temporary);  // the same for the whole run
        }
        temporary = folder;
    }
    std::error_code ignored;
    // The parent goes too, since the temporary folder made for the run is one level above the
    // profiles folder returned.
    fs::remove_all(temporary.parent_path(), ignored);
}

TEST(OfficePipe, OnlyASocketOfThisUsersOwnIsEverRemoved) {
    struct Case {
        const char* what;
        bool needsRoot;
        void (*plant)(const fs::path& file, const fs::path& target);
        bool removed;
    };
    constexpr Case kCases[] = {
        {"this user's socket", false, [](const fs::path& file, const fs::path&) { officetest::DeadSocket(file); },
         true},
        {"this user's plain file", false, [](const fs::path& file, const fs::path&) { std::ofstream(file) << "x"; },
         false},
        {"a symbolic link to this user's socket", false,
         [](const fs::path& file, const fs::path& target) {
             // The socket sits at target and only the link at file, so a removal that checked what
             // the link leads to would wrongly find a socket of this user.
             officetest::DeadSocket(target);
             fs::create_symlink(target, file);
         },
         false},
        {"another user's socket", true,
         [](const fs::path& file, const fs::path&) {
             officetest::DeadSocket(file);
             GiveToStranger(file);
         },
         false},
    };
    ForEachCase(kCases, [](const Case& c) {
        const testhost::TemporaryFolder folder("slideremote-sockets");
        const fs::path file = folder.Path() / "OSL_PIPE_test", target = folder.Path() / "target";
        c.plant(file, target);
        hosts::office::RemoveOwnSocket(file.c_str());
        // symlink_status looks at the name itself. Plain exists would follow a link and call a
        // dangling one absent, hiding that the link is still there.
        EXPECT_EQ(!fs::exists(fs::symlink_status(file)), c.removed);
        // Only the link case makes target; in the others there is nothing to check.
        if (fs::exists(fs::symlink_status(target))) {
            EXPECT_TRUE(fs::is_socket(target)) << "the link was followed";
        }
    });
}

TEST(OfficePipe, APipeNameIsRandomAndOnlyOurOwnNamesAreTakenForOurs) {
    const std::string one = hosts::office::NewPipeName(), two = hosts::office::NewPipeName();
    EXPECT_NE(one, two);
    EXPECT_TRUE(hosts::office::IsPipeName(one)) << one;
    // Each name fails for its own reason: empty, nothing after the prefix, another prefix, a path
    // that would climb out of the folder, and 32 hex digits of which the last is upper case.
    for (const char* name : {"", "slideremote-", "SingleOfficeIPC_0123", "slideremote-../../home/user/.bashrc",
                             "slideremote-0123456789abcdef0123456789abcdeF"})
        EXPECT_FALSE(hosts::office::IsPipeName(name)) << name;
}

}  // namespace
