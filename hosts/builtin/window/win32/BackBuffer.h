// Where a window of the host draws before the drawing reaches the screen in
// one copy: a bitmap as large as the window, kept and made again only when
// the window outgrows it, selected into a memory context of its own.
#pragma once

#include "platform/ole/GdiOwners.h"

namespace hosts::builtin::window {

class BackBuffer {
public:
    // A context to draw a window's area of that size in, like target.
    HDC Prepare(HDC target, int width, int height);
    // The area drawn copied to target.
    void Show(HDC target, const RECT& area) const;

private:
    // In this order, so that the bitmap is selected out before it goes, and
    // goes before its context.
    UniqueMemoryContext context_;
    UniqueBitmap bitmap_;
    UniqueSelection selected_;
    int width_ = 0, height_ = 0;
};

}  // namespace hosts::builtin::window
