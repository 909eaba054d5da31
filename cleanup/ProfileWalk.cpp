/*
 * Works out where a user profile keeps its Temp, Temporary Internet Files and Firefox folders. It
 * builds the list of profile names from the folder that holds the current user's profile, and runs
 * the two per-profile targets. BuildProfileList must run first: it fills ProfilesRoot and
 * ProfileNames, which LayoutOf and CleanUserTargets read through RunValues. CleanUserTargets also
 * marks TEMP and TMP as already cleaned when they name a profile's Temp folder, for the later
 * system temp phase.
 */
#include "cleanup/ProfileWalk.h"

#include "cleanup/Phases.h"
#include "cleanup/RunTrap.h"
#include "cleanup/Targets.h"
#include "common/FileProcs.h"
#include "common/Handle.h"
#include "common/LongPath.h"
#include "common/ProcLib.h"
#include "common/Text.h"

namespace dr {

using namespace profile_text;

bool IsModernLayout(std::wstring_view osName) {
    // Compared after upper-casing, so "win7" counts; any other name, an empty one included, gives
    // the older layout.
    const std::wstring name = ToUpper(osName);
    return name == L"VISTA" || name == L"WIN7" || name == L"WIN10";
}

ProfileLayout LayoutOf(std::wstring_view profilesRoot, std::wstring_view name, bool modern) {
    ProfileLayout layout;
    layout.profile = std::wstring(profilesRoot).append(L"\\").append(name);
    if (modern) {
        layout.localFolder = layout.profile + L"\\AppData\\Local";
        layout.tifParent = layout.profile + L"\\AppData\\Local\\Microsoft\\Windows";
        layout.firefoxProfiles = layout.profile + L"\\AppData\\Local\\Mozilla\\Firefox\\Profiles";
    } else {
        layout.localFolder = layout.profile + L"\\Local Settings";
        layout.tifParent = layout.localFolder;
        layout.firefoxProfiles =
            layout.profile + L"\\Local Settings\\Application Data\\Mozilla\\Firefox\\Profiles";
    }
    return layout;
}

namespace {

bool IsSharedProfile(const std::wstring& name) {
    // Case-insensitive: "Public" and "ALL USERS" are both left out.
    const std::wstring lower = ToLower(name);
    return lower == L"all users" || lower == L"default" || lower == L"public";
}

} // namespace

void BuildProfileList(RunContext& run) {
    RunValues& values = run.values;
    // Names and totals are cleared before any early return, so a failed listing leaves an empty
    // list and the profile loop does nothing.
    values.ProfileNames.clear();
    run.state.TotalFileCount = 0;
    run.state.TotalByteCount = 0;

    const int lastBackslash = FindLastChar(values.UserProfile, L"\\");
    values.ProfilesRoot = values.UserProfile.substr(0, lastBackslash > 0 ? lastBackslash - 1 : 0);
    if (values.ProfilesRoot.empty()) {
        // Without a parent folder the listing would be that of a drive's root.
        run.Log(std::wstring(kNoProfilesRoot).append(values.UserProfile));
        return;
    }

    // The names the pattern "*." matches: none holds a dot. Hidden and
    // system entries are left out, as the listing's attribute filter does.
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(ToLongPath(values.ProfilesRoot + L"\\*").c_str(),
                                         FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         0));
    if (!search) {
        run.Log(std::wstring(kProfilesUnreadable).append(values.ProfilesRoot));
        return;
    }
    do {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
            name.find(L'.') != std::wstring::npos || IsSharedProfile(name)) {
            continue;
        }
        values.ProfileNames.push_back(name);
    } while (::FindNextFileW(search.get(), &data));
}

// When only the current user's profile is wanted, an empty CurrentUserName matches no profile.
bool IsVisited(const RunValues& values, const std::wstring& name) {
    return !values.CurrentUserOnly || name == values.CurrentUserName;
}

void CleanUserTargets(RunContext& run, const std::wstring& name) {
    RunValues& values = run.values;
    RunState& state = run.state;
    run.host.UpdateResults(std::wstring(kUser).append(name));
    run.host.SetStatus(std::wstring(kDeletingFor).append(name).append(kDeletingForEnd));
    if (run.globals.LogEnabled) {
        run.Log(std::wstring(kLogProfile).append(name));
    }

    const ProfileLayout layout = LayoutOf(values.ProfilesRoot, name, IsModernLayout(values.OsName));
    // Temp first, then Temporary Internet Files.
    for (int target = 0; target < 2; ++target) {
        ResetTarget(state);
        if (target == 0 && !values.TFNoDelete) {
            values.TargetLabel = kTemp;
            state.TargetFolder = layout.localFolder + L"\\Temp";
            // TEMP or TMP naming this folder (in full or in its short form)
            // is not cleaned a second time after the current user's profile.
            const std::wstring shortForm = GetShortPath(state.TargetFolder);
            // A plain string comparison, letter case included.
            if (values.SystemTemp == state.TargetFolder || values.SystemTemp == shortForm) {
                values.TempAlreadyCleaned = true;
            }
            if (values.SystemTmp == state.TargetFolder || values.SystemTmp == shortForm) {
                values.TmpAlreadyCleaned = true;
            }
        } else if (target == 1 && !values.TIFNoDelete) {
            values.TargetLabel = kTif;
            state.TargetFolder = layout.tifParent + L"\\Temporary Internet Files";
        }
        // Only a target given a folder above is cleaned. The lambda reads TargetLabel and
        // TargetFolder through references, so it sees the values set in this pass.
        if (!state.TargetFolder.empty()) {
            RunStep(run, [&] {
                CleanTarget(run, values.TargetLabel, state.TargetFolder, layout.profile);
            });
        }
    }
}

} // namespace dr
