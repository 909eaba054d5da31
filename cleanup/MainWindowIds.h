// Control and menu ids of the main window, for the window and for tests that
// drive it from outside.
#pragma once

namespace dr::MainWindowId {

inline constexpr int txtResults = 1001;
inline constexpr int txtStatusMsg = 1002;
inline constexpr int cmdQuit = 1003;

inline constexpr int mnuReadMeFile = 1101;
inline constexpr int mnuCheckForUpdate = 1102;
inline constexpr int mnuAbout = 1103;

} // namespace dr::MainWindowId
