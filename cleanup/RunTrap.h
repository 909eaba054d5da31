// The run's failure trap. Armed just before the first Firefox profiles folder
// is listed, it stays armed for the rest of the run: a step that fails after
// that writes the trap's line to the log and sets FirefoxListFailed, and the
// run goes on with the next step. Win32 calls report failure by their results;
// each step turns the failures it cannot handle itself into a call of
// TrapFailure, and RunStep catches what the library throws (out of memory).
#pragma once

#include "cleanup/RunContext.h"

#include <exception>
#include <string_view>

namespace dr {

inline constexpr std::wstring_view kDirectoryReadFailed =
    L"    directory read failed -- need to run as administrator";

inline void ArmTrap(RunValues& values) {
    values.TrapArmed = true;
}

// A step failed. Before the trap is armed the run simply goes on.
inline void TrapFailure(RunContext& run) {
    if (!run.values.TrapArmed) {
        return;
    }
    run.Log(kDirectoryReadFailed);
    run.values.FirefoxListFailed = true;
}

template <typename Step> void RunStep(RunContext& run, Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception&) {
        TrapFailure(run);
    }
}

} // namespace dr
