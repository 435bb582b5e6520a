#include "hosts/office/OfficeProfile.h"

#include "hosts/office/OfficeErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hosts::office {

namespace {

const char* const kOwnFolder = "slideremote/office-profiles";

// An absolute path from the environment, or empty.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || value[0] != '/') return {};
    return value;
}

// A folder above the profiles: the user's or the system's, and only where no
// other user could put something else in its place.
std::string WhyNotSafeAbove(const struct stat& status) {
    if (!S_ISDIR(status.st_mode)) return "is not a folder";
    if (status.st_uid != getuid() && status.st_uid != 0) return "belongs to another user";
    const bool sticky = (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & S_IWOTH) && !sticky) return "can be written by other users";
    if ((status.st_mode & S_IWGRP) && !sticky && status.st_uid != getuid()) return "can be written by other users";
    return {};
}

// The folder of profiles and what it holds: the user's alone.
std::string WhyNotOwn(const struct stat& status) {
    if (status.st_uid != getuid()) return "belongs to another user";
    if (status.st_mode & (S_IWGRP | S_IWOTH)) return "can be written by other users";
    return {};
}

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& why) {
    throw StartFailure("the profile folder " + path.string() + " " + why + ": not used");
}

// Opens the directory name in the folder at, never through a symbolic link,
// and checks that it is the user's own; with make, made (0700) when missing.
UniqueFd OpenOwnFolder(int at, const std::filesystem::path& path, bool make) {
    const std::string name = path.filename().string();
    if (make && mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::string("cannot be made: ") + std::strerror(errno));
    UniqueFd folder(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        if (errno == ELOOP || errno == ENOTDIR) Refuse(path, "is a symbolic link or not a folder");
        Refuse(path, std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat status {};
    if (fstat(folder.Get(), &status) != 0) Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
    if (const std::string why = WhyNotOwn(status); !why.empty()) Refuse(path, why);
    // Made by an older version for others to read: the user's alone from now on.
    if ((status.st_mode & 07777) != 0700) fchmod(folder.Get(), 0700);
    return folder;
}

// The folder of profiles, open: the folders above it followed as the user
// set them up (made when missing), then checked; the folder itself made
// when missing and checked as the user's own.
UniqueFd OpenProfiles(const std::filesystem::path& profiles) {
    UniqueFd at(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::filesystem::path walked = "/";
    const std::filesystem::path relative = profiles.relative_path();
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        walked /= *part;
        if (std::next(part) == relative.end()) return OpenOwnFolder(at.Get(), walked, true);
        const std::string name = part->string();
        UniqueFd next(openat(at.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next && errno == ENOENT) {
            next = OpenOwnFolder(at.Get(), walked, true);
        } else if (!next) {
            Refuse(walked, std::string("cannot be opened: ") + std::strerror(errno));
        } else {
            struct stat status {};
            if (fstat(next.Get(), &status) != 0) Refuse(walked, std::string("cannot be read: ") + std::strerror(errno));
            if (const std::string why = WhyNotSafeAbove(status); !why.empty()) Refuse(walked, why);
        }
        at = std::move(next);
    }
    Refuse(profiles, "is not a folder");
}

// The lock N.lock: a file of the user's alone, never through a symbolic link
// or a second name (a hard link of another file).
UniqueFd OpenLock(int profiles, const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    UniqueFd lock(openat(profiles, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock) {
        if (errno == ELOOP) throw StartFailure("the profile lock " + path.string() + " is a symbolic link: not used");
        throw StartFailure("cannot open the profile lock " + path.string() + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (fstat(lock.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        !WhyNotOwn(status).empty())
        throw StartFailure("the profile lock " + path.string() + " is not a file of this user's alone: not used");
    if ((status.st_mode & 0777) != 0600) fchmod(lock.Get(), 0600);
    return lock;
}

std::string ReadAll(int file) {
    std::string text;
    char buffer[256];
    for (off_t at = 0;;) {
        const ssize_t n = pread(file, buffer, sizeof buffer, at);
        if (n <= 0 || text.size() > 4096) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace

std::filesystem::path DefaultProfilesDir() {
    if (const char* own = std::getenv("SLIDEREMOTE_OFFICE_PROFILES"); own && *own) return own;
    if (const auto cache = FromEnvironment("XDG_CACHE_HOME"); !cache.empty()) return cache / kOwnFolder;
    if (const auto home = FromEnvironment("HOME"); !home.empty()) return home / ".cache" / kOwnFolder;
    if (const auto runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime / kOwnFolder;
    // No home and no runtime folder: a folder of this run's own, never a
    // fixed one that another user could make first.
    static const std::filesystem::path temporary = [] {
        std::string pattern = "/tmp/slideremote-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw StartFailure(std::string("cannot make a folder for the office's profile: ") + std::strerror(errno));
        return std::filesystem::path(pattern) / "office-profiles";
    }();
    return temporary;
}

ProfileLease ProfileLease::Take(const std::filesystem::path& profiles) {
    const std::filesystem::path folder = std::filesystem::absolute(profiles).lexically_normal();
    const UniqueFd opened = OpenProfiles(folder.has_filename() ? folder : folder.parent_path());
    const std::filesystem::path own = folder.has_filename() ? folder : folder.parent_path();
    for (int n = 1; n <= kMaxProfiles; ++n) {
        UniqueFd lock = OpenLock(opened.Get(), own / (std::to_string(n) + ".lock"));
        if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        const std::filesystem::path profile = own / std::to_string(n);
        OpenOwnFolder(opened.Get(), profile, true);
        std::string recorded = ReadAll(lock.Get());
        return ProfileLease(profile, std::move(lock), std::move(recorded));
    }
    throw StartFailure("all " + std::to_string(kMaxProfiles) + " office profiles under " + own.string() +
                       " are in use");
}

void ProfileLease::Record(const std::string& text) {
    if (ftruncate(lock_.Get(), 0) == 0 && pwrite(lock_.Get(), text.data(), text.size(), 0) >= 0) recorded_ = text;
}

}  // namespace hosts::office
