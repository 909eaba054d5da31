// Test fixtures made from the Linux side of Wine. Under Wine 8,
// CreateSymbolicLinkW reports success but makes nothing, and SetFileAttributes
// does not mark a folder hidden, system or read-only; a Unix symbolic link is
// what a Windows program sees as a link (a folder link lists with the
// directory and reparse-point bits), and Wine reads a folder's hidden and
// system bits from its "user.DOSATTRIB" attribute and its read-only bit from
// its permissions.
#pragma once

#include <windows.h>

#include <string>

namespace drtest {

// Runs a command of the Unix shell and waits for it to end; true when it
// exits with 0. (Wine starts Unix programs without a process handle to wait
// on, so the command leaves a mark when it is done.)
bool RunUnix(const std::wstring& shellCommand);

// The Unix path of a Windows path, "" when there is none.
std::wstring UnixPath(const std::wstring& path);

// Makes `link` a symbolic link to the folder or file `target` (both Windows
// paths inside a test's sandbox). False when it could not be made.
bool MakeLink(const std::wstring& link, const std::wstring& target);

// Removes the link itself, never what it points to. Refuses (false) when
// `link` does not list as a link.
bool RemoveLink(const std::wstring& link);

// Gives a folder the hidden, system and read-only bits of `attributes`.
bool SetFolderAttributes(const std::wstring& folder, DWORD attributes);

// Maps a free drive letter to `folder` (a sandbox folder), so that a test can
// give the program a drive root without going near a real one. Returns the
// root ("T:\"), or "" when no letter is free.
std::wstring MapDrive(const std::wstring& folder);
void UnmapDrive(const std::wstring& root);

} // namespace drtest
