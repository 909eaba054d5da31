// The user profile folders and the two folders cleaned in each: Temp and
// Temporary Internet Files.
#pragma once

#include "cleanup/RunContext.h"

#include <string>
#include <string_view>

namespace dr {

// The newer profile layout (folders under "\AppData\Local") is that of
// Vista, Windows 7 and Windows 10/11; older systems keep "\Local Settings".
bool IsModernLayout(std::wstring_view osName);

struct ProfileLayout {
    std::wstring profile;         // ProfilesRoot\name
    std::wstring localFolder;     // holds Temp
    std::wstring tifParent;       // holds Temporary Internet Files
    std::wstring firefoxProfiles; // holds the Firefox profiles
};

ProfileLayout LayoutOf(std::wstring_view profilesRoot, std::wstring_view name, bool modern);

// The profile is visited unless only the current user's is wanted and this
// is another one (names compared exactly, letter case included).
bool IsVisited(const RunValues& values, const std::wstring& name);

// The "USER: " line, the status text, the log line and the Temp and
// Temporary Internet Files targets of one visited profile.
void CleanUserTargets(RunContext& run, const std::wstring& name);

namespace profile_text {
inline constexpr std::wstring_view kUser = L"USER: ";
inline constexpr std::wstring_view kDeletingFor = L"Deleting files for [";
inline constexpr std::wstring_view kDeletingForEnd = L"] ";
inline constexpr std::wstring_view kLogProfile = L"User profile: ";
inline constexpr std::wstring_view kTemp = L"Temp";
inline constexpr std::wstring_view kTif = L"Temporary Internet Files";
inline constexpr std::wstring_view kNoProfilesRoot = L"No user profiles folder: USERPROFILE is ";
inline constexpr std::wstring_view kProfilesUnreadable = L"User profiles folder cannot be listed: ";
} // namespace profile_text

} // namespace dr
