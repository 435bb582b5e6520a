// Where the offices keep their user profiles: folders of this program's own,
// so that the user's own office settings are never touched and no office the
// user started shares one. LibreOffice keeps one instance per profile, so each
// office takes a profile that no other running office holds; one left by an
// office that has ended is taken again, so that its start is a warm one.
//
// The profiles are the user's alone: the folder of profiles and everything in
// it is made for the user only (0700, 0600), and before use every folder on
// the way is checked: the folders above it must be the user's or the system's
// and not open to others' writing (unless sticky, as the temporary folder
// is); the folder of profiles, each profile and each lock must be the user's
// own, not writable by anyone else and not a symbolic link. A folder or lock
// that fails is refused, not used.
#pragma once

#include "platform/ole/PosixOwners.h"

#include <filesystem>
#include <string>

namespace hosts::office {

// $SLIDEREMOTE_OFFICE_PROFILES, else slideremote/office-profiles under
// $XDG_CACHE_HOME, ~/.cache or, without a home, $XDG_RUNTIME_DIR; else
// under a new folder of this process's own in the temporary folder, the same
// for the whole run. Throws HostError (StartFailure) when none can be made.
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
    // folder made when it is new. Throws HostError (StartFailure) when none
    // can be had, or when a folder or lock on the way fails its check.
    static ProfileLease Take(const std::filesystem::path& profiles);

    ProfileLease(ProfileLease&& other) noexcept = default;
    ProfileLease& operator=(ProfileLease&&) = delete;
    ~ProfileLease() = default;

    const std::filesystem::path& Folder() const { return folder_; }
    // The lock's descriptor, for the office to inherit.
    int LockDescriptor() const { return lock_.Get(); }
    // What the office that held this profile before recorded (its pipe's
    // name), empty when nothing; Record keeps a new text in its place.
    const std::string& Recorded() const { return recorded_; }
    void Record(const std::string& text);

private:
    ProfileLease(std::filesystem::path folder, UniqueFd lock, std::string recorded)
        : folder_(std::move(folder)), lock_(std::move(lock)), recorded_(std::move(recorded)) {}

    std::filesystem::path folder_;
    UniqueFd lock_;
    std::string recorded_;
};

}  // namespace hosts::office
