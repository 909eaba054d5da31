// The folders named by TEMP and TMP, cleaned once, right after the current
// user's profile.
#pragma once

#include "cleanup/RunContext.h"

#include <optional>
#include <string>
#include <string_view>

namespace dr {

// Acts only at the profile whose name is USERNAME (exact, letter case
// included) and when Temp folders are to be cleaned.
void CleanSystemTemp(RunContext& run, const std::wstring& profileName);

// Why a folder named by TEMP or TMP must not be emptied: it is a drive root,
// the profiles root, a profile folder itself or the Windows folder. Nothing
// when it may be emptied.
std::optional<std::wstring_view> UnsafeTempReason(std::wstring_view folder,
                                                  std::wstring_view profilesRoot);

namespace system_temp_text {
inline constexpr std::wstring_view kTemp = L"TEMP";
inline constexpr std::wstring_view kTmp = L"TMP";
inline constexpr std::wstring_view kNotCleaned = L"not cleaned - ";
inline constexpr std::wstring_view kDriveRoot = L"it is a drive root";
inline constexpr std::wstring_view kProfilesRoot = L"it is the user profiles folder";
inline constexpr std::wstring_view kProfileFolder = L"it is a user profile folder";
inline constexpr std::wstring_view kWindowsFolder = L"it is the Windows folder";
} // namespace system_temp_text

} // namespace dr
