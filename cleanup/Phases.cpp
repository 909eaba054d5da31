// A profile's visit: its own targets, its Firefox caches, then, at the
// current user's profile, TEMP and TMP. BuildProfileList lives with the
// profile walk, WriteTotals and EndRun with the end of the run.
#include "cleanup/Phases.h"

#include "cleanup/Firefox.h"
#include "cleanup/ProfileWalk.h"
#include "cleanup/SystemTemp.h"

namespace dr {

void VisitProfile(RunContext& run, const std::wstring& profileName) {
    if (IsVisited(run.values, profileName)) {
        CleanUserTargets(run, profileName);
        if (!run.values.FFNoDelete) {
            CleanFirefoxCaches(run, profileName);
        }
    }
    CleanSystemTemp(run, profileName);
}

} // namespace dr
