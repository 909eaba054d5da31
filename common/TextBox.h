// Text boxes that show text the user cannot change.
#pragma once

#include <windows.h>

#include <functional>

namespace dr {

// Makes an edit control unchangeable by the user while it keeps the look of an
// ordinary text box (ES_READONLY would grey it): typed keys, pasting, cutting,
// deleting and undoing do nothing. The caret keys still move the caret, and
// Ctrl+A and Ctrl+C still select and copy. `onClick` runs when the user clicks
// into the box (left button pressed and released in it).
void MakeKeyProofTextBox(HWND edit, std::function<void()> onClick);

} // namespace dr
