// Whether the X display that Qt is about to open lets this program in. Qt's
// own attempt, where it fails, has the server's refusal printed to stderr and
// Qt abort; a connection of our own first fails quietly and says why.
#pragma once

#include "platform/ole/UniqueOwner.h"

#include <optional>
#include <string>

struct xcb_connection_t;

class XDisplayProbe {
public:
    // Connects to the X display named (DISPLAY's form, ":1"; the
    // environment's when null).
    explicit XDisplayProbe(const char* display);

    // Why the display cannot be opened: it names none, it is gone, or it
    // refuses this program. Nothing when it can.
    const std::optional<std::string>& Refusal() const noexcept { return refusal_; }

    // The connection closes with the probe. Kept until Qt has its own: an X
    // server that loses its last client resets itself, and a connection
    // made meanwhile waits for that.
private:
    static void Disconnect(xcb_connection_t* connection) noexcept;
    UniqueAny<xcb_connection_t*, &XDisplayProbe::Disconnect> connection_;
    std::optional<std::string> refusal_;
};
