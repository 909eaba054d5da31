// The program's event pump. Every window of the program is pumped here, so
// tab and access keys work the same in the main loop, in modal dialogs and in
// the pauses of the run.
#pragma once

#include <windows.h>

namespace dr {

// Handles every pending window event. Returns false once the program has been
// asked to quit; the quit request is kept for the outer loop.
bool PumpEvents();

// Waits for and handles events until the program is asked to quit. Returns the
// exit code.
int RunMessageLoop();

// Waits for and handles events until `done` returns true or the program is
// asked to quit. Used by modal dialogs.
template <typename Done> void RunMessageLoopUntil(Done done);

// Top-level windows whose keys go through IsDialogMessage (tab order, Enter
// for the default button, Escape, access keys).
void AddDialogKeys(HWND window);
void RemoveDialogKeys(HWND window);

bool QuitRequested();

namespace detail {
bool DispatchOne(const MSG& msg);
bool WaitAndDispatch(); // false on quit
} // namespace detail

template <typename Done> void RunMessageLoopUntil(Done done) {
    while (!done()) {
        if (!detail::WaitAndDispatch()) {
            return;
        }
    }
}

} // namespace dr
