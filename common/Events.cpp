/*
 * Pumps window messages for every window of the program. A message whose top-level window was
 * registered with AddDialogKeys goes first through IsDialogMessageW, and any other goes through
 * TranslateMessage and DispatchMessageW. A quit seen by either the peek pump or the blocking wait
 * is recorded once here. After that, both PumpEvents and WaitAndDispatch return false at once, so
 * nested loops unwind and RunMessageLoop returns the stored exit code.
 */
#include "common/Events.h"

#include <algorithm>
#include <vector>

namespace dr {

namespace {

// A function-local static, so the list exists on first use, whichever function touches it first.
std::vector<HWND>& DialogKeyWindows() {
    static std::vector<HWND> windows;
    return windows;
}

bool quitSeen = false;
WPARAM quitCode = 0;

void NoteQuit(const MSG& msg) {
    quitSeen = true;
    quitCode = msg.wParam;
}

} // namespace

void AddDialogKeys(HWND window) { DialogKeyWindows().push_back(window); }

void RemoveDialogKeys(HWND window) {
    auto& windows = DialogKeyWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

bool QuitRequested() { return quitSeen; }

namespace detail {

bool DispatchOne(const MSG& msg) {
    // A message with no window, such as a thread message, has no root and skips the dialog
    // routing.
    const HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    const auto& windows = DialogKeyWindows();
    if (root && std::find(windows.begin(), windows.end(), root) != windows.end()) {
        MSG copy = msg;
        // Works on a copy because the call takes a non-const pointer; a key it handles is consumed
        // and never dispatched.
        if (::IsDialogMessageW(root, &copy)) {
            return true;
        }
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    return true;
}

bool WaitAndDispatch() {
    if (quitSeen) {
        return false;
    }
    MSG msg;
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT was retrieved; the error result of -1 also ends the loop.
    if (got <= 0) {
        NoteQuit(msg);
        return false;
    }
    return DispatchOne(msg);
}

} // namespace detail

bool PumpEvents() {
    if (quitSeen) {
        return false;
    }
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            NoteQuit(msg);
            return false;
        }
        detail::DispatchOne(msg);
    }
    return true;
}

int RunMessageLoop() {
    while (detail::WaitAndDispatch()) {
    }
    return static_cast<int>(quitCode);
}

} // namespace dr
