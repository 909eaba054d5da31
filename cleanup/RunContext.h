// Everything a phase of the run works with.
#pragma once

#include "cleanup/RunHost.h"
#include "cleanup/RunState.h"

namespace dr {

struct RunContext {
    RunGlobals& globals;
    RunState& state;
    RunValues& values;
    RunHost& host;

    // Writes one log line when logging is on.
    void Log(std::wstring_view line) {
        if (globals.LogEnabled) {
            globals.LogFile.Line(line);
        }
    }
};

} // namespace dr
