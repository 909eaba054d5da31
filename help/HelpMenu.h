// The Help menu's windows and viewers, for the main window.
#pragma once

namespace dr {

// Shows the About box modally over the active window; returns when it is
// closed.
void ShowAboutBox();

} // namespace dr
