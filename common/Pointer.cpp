/*
 * Keeps the chosen application pointer in file-level state. SetAppPointer records it and shows it
 * at once, and window cursor handling calls ApplyAppPointer to keep showing it.
 */
#include "common/Pointer.h"

namespace dr {

namespace {
MousePointer current = MousePointer::Default;
HCURSOR customImage = nullptr;
} // namespace

MousePointer AppPointer() { return current; }

bool ApplyAppPointer() {
    HCURSOR cursor = nullptr;
    switch (current) {
    case MousePointer::Default:
        return false;
    case MousePointer::Hourglass:
        cursor = ::LoadCursorW(nullptr, IDC_WAIT);
        break;
    case MousePointer::ArrowHourglass:
        cursor = ::LoadCursorW(nullptr, IDC_APPSTARTING);
        break;
    case MousePointer::Custom:
        // A Custom pointer without an image stays null and falls to the window's own pointer
        // below.
        cursor = customImage;
        break;
    }
    if (cursor == nullptr) {
        return false;
    }
    ::SetCursor(cursor);
    return true;
}

void SetAppPointer(MousePointer pointer, HCURSOR custom) {
    current = pointer;
    // The image is kept only for Custom, so switching to another kind forgets it.
    customImage = pointer == MousePointer::Custom ? custom : nullptr;
    if (!ApplyAppPointer()) {
        // Back to the window's own pointer: ask the window under the mouse.
        POINT at;
        if (::GetCursorPos(&at)) {
            ::SetCursorPos(at.x, at.y);
        }
    }
}

} // namespace dr
