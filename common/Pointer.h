// The application-wide mouse pointer: while it is not Default, every window of
// the program shows it in place of its own pointer.
#pragma once

#include <windows.h>

namespace dr {

enum class MousePointer { Default, Hourglass, ArrowHourglass, Custom };

// Custom shows `custom` (ignored for the other kinds); a Custom pointer without
// an image shows each window's own pointer, as Default does.
void SetAppPointer(MousePointer pointer, HCURSOR custom = nullptr);
MousePointer AppPointer();

// For WM_SETCURSOR: sets the application-wide pointer and returns true, or
// returns false when each window shows its own.
bool ApplyAppPointer();

} // namespace dr
