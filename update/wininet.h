// Fetches the whole body of a web address as text over WinINet, on the
// calling (user-interface) thread. Window events are handled between the
// steps so that the windows stay responsive while the network is slow.
//
// Each download owns its handles: a download started from an event handled
// inside another download opens and closes its own and leaves the outer
// one's alone.
#pragma once

#include "common/Handle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dr {

// The agent text sent with every request.
inline constexpr wchar_t kInternetAgent[] = L"WinINet";

// A larger body is not an update information file; reading stops there so
// that a broken or hostile server cannot fill the memory.
inline constexpr std::size_t kMaxDownloadBytes = 16u * 1024u * 1024u;

// Downloads `address` (a complete URL). Error code 0: `contents` is the
// complete body, whatever the server's status (an error page is a body too).
// Otherwise the code is the system's last-error number of the failing call
// (ERROR_FILE_TOO_LARGE past kMaxDownloadBytes) and `contents` holds what had
// arrived, which must not be used. Shows nothing.
void DownloadUrl(const std::wstring& address, std::wstring& contents, std::int32_t& errorCode);

// The steps of DownloadUrl. OpenInternet opens the root handle for `agent`
// (direct or proxy access as the system is configured, synchronous calls).
InternetHandle OpenInternet(const std::wstring& agent, std::int32_t& errorCode);

// Opens `address` under `internet`, never from the local cache, then handles
// pending window events.
InternetHandle OpenUrl(HINTERNET internet, const std::wstring& address, std::int32_t& errorCode);

// Reads the whole body from `url` in chunks of 2048 bytes, handling window
// events after every chunk, then closes `url` and handles events once more.
// The bytes are text in the system's ANSI code page. After a failed read
// `contents` holds what had arrived.
void ReadUrlData(InternetHandle& url, std::wstring& contents, std::int32_t& errorCode);

} // namespace dr
