/*
 * Keeps a memory bitmap for drawing off screen, enlarged on demand by Prepare, which must come
 * before Show copies an area across at the same coordinates.
 */
#include "hosts/builtin/window/win32/BackBuffer.h"

#include <algorithm>

namespace hosts::builtin::window {

HDC BackBuffer::Prepare(HDC target, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!context_) context_.Reset(CreateCompatibleDC(target));
    if (width > width_ || height > height_ || !bitmap_) {
        // GDI does not delete a bitmap still selected into a context, so the selection is undone
        // first.
        selected_.Reset();
        bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
        selected_ = SelectInto(context_.Get(), bitmap_.Get());
        width_ = width;
        height_ = height;
    }
    return context_.Get();
}

void BackBuffer::Show(HDC target, const RECT& area) const {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, context_.Get(), area.left,
           area.top, SRCCOPY);
}

}  // namespace hosts::builtin::window
