// Where the offices keep their user profiles: folders of this program's own,
// so that the user's own office settings are never touched and no office the
// user started shares one. LibreOffice keeps one instance per profile, so each
// office takes a profile that no other running office holds; one left by an
// office that has ended is taken again, so that its start is a warm one.
#pragma once

#include <filesystem>

namespace office {

// $SLIDEREMOTE_OFFICE_PROFILES, else $XDG_CACHE_HOME/slideremote/office-profiles,
// else ~/.cache/slideremote/office-profiles.
std::filesystem::path DefaultProfilesDir();

// At most this many offices run at once from one folder of profiles.
inline constexpr int kMaxProfiles = 32;

// One profile, held for one office: profile N is the folder N under the
// profiles folder, held by an exclusive lock on the file N.lock beside it.
// The office inherits the lock, so that the profile stays held for as long
// as the office runs, also after this program has let go of it.
class ProfileLease {
public:
    // The profile with the lowest number that no running office holds, its
    // folder made when it is new. Throws HostError (StartFailure) when none can be had.
    static ProfileLease Take(const std::filesystem::path& profiles);

    ProfileLease(ProfileLease&& other) noexcept;
    ProfileLease& operator=(ProfileLease&&) = delete;
    ~ProfileLease();

    const std::filesystem::path& Folder() const { return folder_; }
    // The lock's descriptor, for the office to inherit.
    int LockDescriptor() const { return lock_; }

private:
    ProfileLease(std::filesystem::path folder, int lock) : folder_(std::move(folder)), lock_(lock) {}

    std::filesystem::path folder_;
    int lock_ = -1;
};

}  // namespace office
