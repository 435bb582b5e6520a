/*
 * Chooses the folder for the offices' profiles and leases one profile out by means of a file lock.
 * Take tries 1.lock, 2.lock and so on until flock succeeds, and the lease then carries the open
 * descriptor, because the lock lasts as long as the open file behind it. Moving a lease hands the
 * descriptor over.
 */
#include "hosts/office/OfficeProfile.h"

#include "hosts/office/OfficeErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace office {

std::filesystem::path DefaultProfilesDir() {
    // A variable that is set but empty counts as unset, here and below.
    if (const char* own = std::getenv("SLIDEREMOTE_OFFICE_PROFILES"); own && *own) return own;
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        cache = std::filesystem::path(home) / ".cache";
    else
        cache = std::filesystem::temp_directory_path();
    return cache / "slideremote" / "office-profiles";
}

ProfileLease ProfileLease::Take(const std::filesystem::path& profiles) {
    std::error_code error;
    std::filesystem::create_directories(profiles, error);
    if (error) throw StartFailure("cannot make the profile folder " + profiles.string() + ": " + error.message());
    for (int n = 1; n <= kMaxProfiles; ++n) {
        const std::filesystem::path lockFile = profiles / (std::to_string(n) + ".lock");
        const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0)
            throw StartFailure("cannot open the profile lock " + lockFile.string() + ": " + std::strerror(errno));
        // The lock belongs to this one opening of the file, so a second lease taken within the
        // same program conflicts too and moves on to the next number.
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // The lease owns the descriptor from here on, so the throw below closes it.
            ProfileLease lease(profiles / std::to_string(n), lock);
            std::filesystem::create_directories(lease.folder_, error);
            if (error)
                throw StartFailure("cannot make the profile folder " + lease.folder_.string() + ": " + error.message());
            return lease;
        }
        close(lock);
    }
    throw StartFailure("all " + std::to_string(kMaxProfiles) + " office profiles under " + profiles.string() +
                       " are in use");
}

ProfileLease::ProfileLease(ProfileLease&& other) noexcept
    : folder_(std::move(other.folder_)), lock_(std::exchange(other.lock_, -1)) {}

ProfileLease::~ProfileLease() {
    // A moved-from lease holds -1. The descriptor is closed without LOCK_UN, since an explicit
    // unlock would also release the lock for an office that inherited it.
    if (lock_ >= 0) close(lock_);
}

}  // namespace office
