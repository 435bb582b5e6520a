#include "platform/vcl/qt/XDisplayProbe.h"

#include "platform/ole/PosixOwners.h"
#include "platform/ole/UniqueOwner.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Puts standard error back where it was.
inline void RestoreStderr(int saved) noexcept {
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}
using StderrRedirection = UniqueAny<int, RestoreStderr, -1>;

// What libxcb writes to standard error while it connects: a display that
// refuses the connection sends its reason, which becomes part of ours.
class StderrKept {
public:
    StderrKept() : kept_(::memfd_create("xcb-connect", MFD_CLOEXEC)) {
        if (!kept_) return;
        std::fflush(stderr);
        UniqueFd saved(::dup(STDERR_FILENO));
        if (saved && ::dup2(kept_.Get(), STDERR_FILENO) >= 0) redirection_.Reset(saved.Detach());
    }
    // Standard error back where it was, and what was written meanwhile, on one line.
    std::string Said() {
        redirection_.Reset();
        std::string said;
        if (kept_ && ::lseek(kept_.Get(), 0, SEEK_SET) == 0) {
            std::array<char, 512> buffer{};
            const ssize_t length = ::read(kept_.Get(), buffer.data(), buffer.size());
            if (length > 0) said.assign(buffer.data(), static_cast<std::size_t>(length));
        }
        for (char& c : said)
            if (c == '\n' || c == '\r') c = ' ';
        while (!said.empty() && (said.back() == ' ' || said.back() == '.')) said.pop_back();
        return said;
    }

private:
    UniqueFd kept_;
    StderrRedirection redirection_;
};

}  // namespace

void XDisplayProbe::Disconnect(xcb_connection_t* connection) noexcept {
    xcb_disconnect(connection);
}

XDisplayProbe::XDisplayProbe(const char* display) {
    const char* named = display ? display : std::getenv("DISPLAY");
    const std::string shown = named && *named ? named : "(none)";
    StderrKept stderrKept;
    // Even a connection that failed is an object to give back.
    connection_.Reset(xcb_connect(display, nullptr));
    const std::string said = stderrKept.Said();
    const int error = connection_ ? xcb_connection_has_error(connection_.Get()) : XCB_CONN_CLOSED_MEM_INSUFFICIENT;
    switch (error) {
        case 0:
            break;
        case XCB_CONN_CLOSED_PARSE_ERR:
            refusal_ = "DISPLAY=" + shown + " names no X display";
            break;
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            refusal_ = "the X display " + shown + " has no such screen";
            break;
        default:
            refusal_ = said.empty()
                           ? "cannot connect to the X display " + shown + ": it is gone, or refuses this program"
                           : "the X display " + shown + " refuses this program: " + said;
            break;
    }
}
