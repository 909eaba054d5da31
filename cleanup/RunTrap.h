// The run's failure trap (the driver's RunTrap) as the phases use it. Armed
// just before the first Firefox profiles folder is listed, it stays armed for
// the rest of the run: a step that fails after that writes the trap's line to
// the log and sets FirefoxListFailed, and the run goes on with the next step.
// Win32 calls report failure by their results; each step turns the failures
// it cannot handle itself into a call of TrapFailure, and RunStep catches what
// the library throws (out of memory), so that one failing target does not end
// the others.
#pragma once

#include "cleanup/RunContext.h"
#include "cleanup/RunDriver.h"

#include <exception>

namespace dr {

inline void ArmTrap(RunValues& values) { values.TrapArmed = true; }

// A step failed. Before the trap is armed the run simply goes on.
inline void TrapFailure(RunContext& run) {
    if (run.values.TrapArmed) {
        RunTrap(run);
    }
}

template <typename Step> void RunStep(RunContext& run, Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception&) {
        TrapFailure(run);
    }
}

} // namespace dr
