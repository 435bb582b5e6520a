#include "platform/vcl/qt/DisplayLoss.h"

#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

xcb_connection_t* QtConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void EndAsTheSession() {
    xcb_connection_t* connection = QtConnection();
    if (!connection || !xcb_connection_has_error(connection)) return;
    // Nothing of the program failed: its desktop went. What the exit handlers
    // before this one had to do is done; the objects left hold nothing of the
    // user's.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

void EndAsTheSessionWhenTheDisplayIsLost() {
    if (QtConnection()) std::atexit(EndAsTheSession);
}
