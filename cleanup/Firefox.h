// The disk caches (Cache and OfflineCache) of every Firefox profile of one
// user profile.
#pragma once

#include "cleanup/RunContext.h"

#include <string>

namespace dr {

// Two passes over the user's Firefox profiles folder, all Cache folders
// first, then all OfflineCache folders. Arms the run's failure trap.
void CleanFirefoxCaches(RunContext& run, const std::wstring& profileName);

} // namespace dr
