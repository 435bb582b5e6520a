/*
 * Makes random pipe names and works out the socket paths LibreOffice uses, so that sockets left
 * behind can be found and removed. Both kinds of socket share the pattern in PipeSocket. Folder,
 * digest spelling and profile URL must match the office's own exactly, or the path leads to no
 * file.
 */
#include "hosts/office/OfficePipe.h"

#include "hosts/office/OfficeErrors.h"
#include "hosts/office/UnoText.h"

#include <rtl/digest.h>

#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hosts::office {

namespace {

// Where LibreOffice puts its pipes' sockets.
std::filesystem::path SocketFolder() {
    return access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
}

// LibreOffice's own spelling of a digest: each byte in hex, without leading zeros.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    std::string text;
    // Two hex digits and the terminating null. Bytes 0a and ff give "aff", so the text's length
    // varies with the digest.
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%x", bytes[i]);
        text += digits;
    }
    return text;
}

const std::string kPipePrefix = "slideremote-";
constexpr std::size_t kPipeDigits = 32;

}  // namespace

bool IsPipeName(const std::string& name) {
    // 12 characters of prefix and 32 lowercase hex digits, 44 in all; no slash can pass, so the
    // socket's path stays in its folder.
    return name.size() == kPipePrefix.size() + kPipeDigits && name.starts_with(kPipePrefix) &&
           name.find_first_not_of("0123456789abcdef", kPipePrefix.size()) == std::string::npos;
}

std::string NewPipeName() {
    std::array<unsigned char, kPipeDigits / 2> bytes{};
    std::size_t got = 0;
    // getrandom may be interrupted or deliver fewer bytes than asked, so go on until the array is
    // full.
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw StartFailure(std::string("no random numbers for the office's pipe: ") + std::strerror(errno));
        got += static_cast<std::size_t>(n);
    }
    static const char* const kDigits = "0123456789abcdef";
    std::string name = kPipePrefix;
    for (unsigned char byte : bytes) {
        // Unlike Hex this keeps leading zeros, 0a giving "0a", which makes the fixed length
        // IsPipeName checks.
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    return name;
}

std::filesystem::path PipeSocket(const std::string& name) {
    return SocketFolder() / ("OSL_PIPE_" + std::to_string(getuid()) + "_" + name);
}

std::filesystem::path InstanceSocket(const std::filesystem::path& profile) {
    // The office names it by the MD5 of its profile's URL in UTF-16.
    const rtl::OUString url = ToOUString(FileUrl(profile));
    std::array<unsigned char, RTL_DIGEST_LENGTH_MD5> digest{};
    // The digest takes bytes, not characters: a URL of 20 UTF-16 units is 40 bytes.
    rtl_digest_MD5(url.getStr(), static_cast<sal_uInt32>(url.getLength() * sizeof(sal_Unicode)), digest.data(),
                   digest.size());
    return PipeSocket("SingleOfficeIPC_" + Hex(digest.data(), digest.size()));
}

std::string WhyPipesCannotBePrivate() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry also gives 0, with found left null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return {};
    return "the office cannot keep its pipe to this user alone: user " + std::to_string(getuid()) +
           " has no entry in the system's user database";
}

// Makes plain system calls and allocates nothing, as a forked child needs; a file that is missing
// or cannot be removed is passed over silently.
void RemoveOwnSocket(const char* file) noexcept {
    struct stat status {};
    // In the sticky temporary folder no other user can swap a file of ours.
    if (lstat(file, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid()) unlink(file);
}

}  // namespace hosts::office
