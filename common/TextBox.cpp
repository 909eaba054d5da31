#include "common/TextBox.h"

#include <commctrl.h>

namespace dr {

namespace {

constexpr UINT_PTR kSubclassId = 0x4B50; // any number unique among our subclasses

struct KeyProof {
    std::function<void()> onClick;
    bool buttonDown = false;
};

bool IsCaretKey(WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_SHIFT:
    case VK_CONTROL:
        return true;
    default:
        return false;
    }
}

bool ControlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Keys that only move the caret, select or copy.
bool KeyChangesNothing(WPARAM key) {
    if (IsCaretKey(key)) {
        return true;
    }
    return ControlHeld() && (key == 'A' || key == 'C' || key == VK_INSERT) &&
           (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
}

LRESULT CALLBACK KeyProofProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<KeyProof*>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        // Tab, Enter and Escape go to the window's dialog keys; characters
        // come here (and are dropped), so they never act as access keys.
        LRESULT code = ::DefSubclassProc(hwnd, message, wParam, lParam);
        return code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (!KeyChangesNothing(wParam)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // Ctrl+A selects, Ctrl+C copies; every other character is dropped.
        if (wParam != 0x01 && wParam != 0x03) {
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK) { // Alt+Backspace is undo
            return 0;
        }
        break;
    case WM_IME_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return 0;
    case WM_LBUTTONDOWN:
        self->buttonDown = true;
        break;
    case WM_LBUTTONUP: {
        const bool wasDown = self->buttonDown;
        self->buttonDown = false;
        const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
        if (wasDown && self->onClick) {
            self->onClick();
        }
        return result;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hwnd, &KeyProofProc, id);
        delete self;
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    default:
        break;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

void MakeKeyProofTextBox(HWND edit, std::function<void()> onClick) {
    auto* state = new KeyProof{std::move(onClick)};
    if (!::SetWindowSubclass(edit, &KeyProofProc, kSubclassId, reinterpret_cast<DWORD_PTR>(state))) {
        delete state;
    }
}

} // namespace dr
