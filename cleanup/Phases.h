// The phases of the cleanup run, called by the run driver in this order:
// BuildProfileList, (clear results, OsName), VisitProfile for each name (then
// the driver writes the empty log line), WriteTotals, EndRun.
#pragma once

#include "cleanup/RunContext.h"

#include <string>

namespace dr {

// ProfilesRoot from USERPROFILE, ProfileNames from its listing; zeroes the
// totals.
void BuildProfileList(RunContext& run);

// One profile: its Temp and Temporary Internet Files folders, its Firefox
// caches, and at the current user's profile the TEMP and TMP folders.
void VisitProfile(RunContext& run, const std::wstring& profileName);

// "TOTALS:" in the results box and the summary in the log.
void WriteTotals(RunContext& run);

// The end of the run: "nowait", "noauto" or the countdown and close.
void EndRun(RunContext& run);

} // namespace dr
