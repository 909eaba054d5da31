// Control ids of the introduction window, for the window and for tests that
// drive it from outside.
#pragma once

namespace dr::IntroId {

inline constexpr int lblIntro = 1201;
inline constexpr int chkDoNotShow = 1202;
inline constexpr int cmdProceed = 1203;
inline constexpr int cmdQuit = 1204;

} // namespace dr::IntroId
