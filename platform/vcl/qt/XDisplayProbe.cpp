#include "platform/vcl/qt/XDisplayProbe.h"

#include "platform/ole/UniqueOwner.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

inline void DisconnectXcb(xcb_connection_t* connection) noexcept {
    xcb_disconnect(connection);
}
inline void CloseDescriptor(int descriptor) noexcept {
    ::close(descriptor);
}
// Even a connection that failed is an object to give back.
using XcbConnection = UniqueAny<xcb_connection_t*, DisconnectXcb>;
using FileDescriptor = UniqueAny<int, CloseDescriptor, -1>;

// Puts standard error back where it was.
inline void RestoreStderr(int saved) noexcept {
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}
using StderrRedirection = UniqueAny<int, RestoreStderr, -1>;

// A display that refuses the connection sends its reason, which libxcb
// writes to standard error: kept here, it becomes part of ours.
struct Connection {
    XcbConnection connection;
    std::string said;
};

Connection Connect(const char* display) {
    Connection result;
    const FileDescriptor kept(::memfd_create("xcb-connect", MFD_CLOEXEC));
    StderrRedirection redirection;
    if (kept) {
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        if (saved >= 0 && ::dup2(kept.Get(), STDERR_FILENO) >= 0)
            redirection.Reset(saved);
        else if (saved >= 0)
            ::close(saved);
    }
    result.connection.Reset(xcb_connect(display, nullptr));
    redirection.Reset();
    if (kept && ::lseek(kept.Get(), 0, SEEK_SET) == 0) {
        std::array<char, 512> buffer{};
        const ssize_t length = ::read(kept.Get(), buffer.data(), buffer.size());
        if (length > 0) result.said.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    // One line of plain words.
    for (char& c : result.said)
        if (c == '\n' || c == '\r') c = ' ';
    while (!result.said.empty() && (result.said.back() == ' ' || result.said.back() == '.')) result.said.pop_back();
    return result;
}

}  // namespace

std::optional<std::string> XDisplayRefusal(const char* display) {
    const char* named = display ? display : std::getenv("DISPLAY");
    const std::string shown = named && *named ? named : "(none)";
    const Connection connection = Connect(display);
    const int error = connection.connection ? xcb_connection_has_error(connection.connection.Get())
                                            : XCB_CONN_CLOSED_MEM_INSUFFICIENT;
    switch (error) {
        case 0:
            return std::nullopt;
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "DISPLAY=" + shown + " names no X display";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the X display " + shown + " has no such screen";
        default:
            if (!connection.said.empty()) return "the X display " + shown + " refuses this program: " + connection.said;
            return "cannot connect to the X display " + shown + ": it is gone, or refuses this program";
    }
}
