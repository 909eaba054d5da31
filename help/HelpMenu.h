// The Help menu's windows and viewers, for the main window.
#pragma once

namespace dr {

// Shows the About box modally; returns when it is closed.
void ShowAboutBox();

} // namespace dr
