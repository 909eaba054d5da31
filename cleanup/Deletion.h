// The workers of every cleanup phase: DeleteDirectory empties a folder tree
// and removes the emptied subfolders, DeleteFile deletes one file. Both count
// into the run counters, add a progress dot to the status box every 100th
// file of a target and log each file and folder.
//
// Never deleted: read-only, hidden and system files; never removed:
// read-only, hidden and system folders, and the target's root
// (RunState::TargetFolder). Links (symbolic links, junctions, mount points)
// are neither entered nor removed, so what they point to is never touched.
#pragma once

#include "cleanup/RunContext.h"

#include <windows.h>

#include <string>
#include <string_view>

// <windows.h> maps DeleteFile to DeleteFileW; here the name is the run's own
// procedure. The system call is always written ::DeleteFileW.
#undef DeleteFile

namespace dr {

// Empties `path` (a folder, without a trailing backslash) depth first.
void DeleteDirectory(RunContext& run, const std::wstring& path);

// Deletes one file; a missing file is passed over without a word.
void DeleteFile(RunContext& run, const std::wstring& path);

// Log texts of the deletion.
namespace deletion_text {
inline constexpr std::wstring_view kDeleDir = L"  dele dir: ";
inline constexpr std::wstring_view kDeletedFile = L"    deleted file: ";
inline constexpr std::wstring_view kDeletedFolder = L"    deleted folder: ";
inline constexpr std::wstring_view kFailedLocked = L"    delete failed - file locked: ";
inline constexpr std::wstring_view kFailed = L"    delete failed: ";
inline constexpr std::wstring_view kFailedHiddenSys = L"    delete failed - dir hidden/sys: ";
inline constexpr std::wstring_view kLinkLeft = L"    link left in place: ";
inline constexpr std::wstring_view kDebugEnd = L"debug: end deletedirectory( ";
} // namespace deletion_text

} // namespace dr
