// A cursor over every window of the program for as long as it lives (Qt keeps
// a stack of them: the one made last shows).
#pragma once

#include <QCursor>
#include <QGuiApplication>

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};
