// Checks the update server for a newer version of the program.
#pragma once

namespace dr {

// Silent: shows nothing whatever the outcome. Interactive: reports a failed
// download in a message box and the outcome in a dialog. autoCheckWanted
// becomes true when the user asked for the check at every run start.
void CheckForUpdate(bool silent, bool& autoCheckWanted);

} // namespace dr
