// The state one cleanup run shares between the main window, the run driver,
// its phases and the deletion.
#pragma once

#include "cleanup/RunLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dr {

// Program-wide run state.
struct RunGlobals {
    bool LogEnabled = false;
    RunLog LogFile;
    bool DebugMode = false;
    std::wstring AutoUpdateSetting;
};

// The main window's run members. Counters are 64-bit, so large files and
// large caches are counted correctly.
struct RunState {
    bool FirstActivate = true;
    bool QuitClicked = false;
    bool StayOpen = false;
    std::wstring TargetFolder;
    std::int64_t TargetFileCount = 0;
    std::int64_t TargetByteCount = 0;
    std::int64_t TotalFileCount = 0;
    std::int64_t TotalByteCount = 0;
};

// Values of one run, shared by its phases.
struct RunValues {
    std::wstring CommandLine; // the arguments as typed, without the program's path
    bool TFNoDelete = false;
    bool TIFNoDelete = false;
    bool FFNoDelete = false;
    bool CurrentUserOnly = false;
    bool NoWait = false;

    std::wstring CurrentUserName; // USERNAME, "" when unset
    std::wstring SystemTemp;      // TEMP, "" when unset
    std::wstring SystemTmp;       // TMP, "" when unset
    std::wstring UserProfile;     // USERPROFILE, "" when unset
    std::wstring ProfilesRoot;
    std::vector<std::wstring> ProfileNames;
    std::wstring OsName;
    std::wstring TargetLabel;

    bool TempAlreadyCleaned = false;
    bool TmpAlreadyCleaned = false;
    bool FirefoxListFailed = false;
    bool TrapArmed = false; // the run's failure trap (armed before the first Firefox listing)
};

} // namespace dr
