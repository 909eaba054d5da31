/*
 * Runs the update check: CheckForUpdate downloads the update information file through DownloadUrl
 * and hands the text to ReadUpdateInfo. It then stores the program name and both versions in the
 * shared UpdateInfo record and, in interactive mode, shows one of the two dialogs over
 * OwnerWindow. The dialogs write the user's answers back into UpdateInfo, which CheckForUpdate
 * reads only after the modal dialog returns, so the order is fixed: download, parse, fill the
 * record, show the dialog, read the answers. ReadUpdateInfo walks the CR LF lines with ForEachLine
 * and SplitExactly, and IsNewerThan compares the listed version with the running one through
 * ReadVersionPart.
 */
#include "update/AutoUpdateCheck.h"

#include "BuildSettings.h"
#include "app/Version.h"
#include "common/Events.h"
#include "common/Pointer.h"
#include "common/ProcLib.h"
#include "common/Text.h"
#include "common/Window.h"
#include "settings/Settings.h"
#include "update/frmAutoUpdateNewVersionAvailable.h"
#include "update/frmAutoUpdateVersionIsCurrent.h"
#include "update/wininet.h"

#include <shellapi.h>

#include <vector>

namespace dr {

// The one record both dialogs write into; each check replaces it whole, so DownloadIt and
// AutoCheck start empty before every dialog.
UpdateInfoRecord UpdateInfo;

namespace {

constexpr wchar_t kErrorTitle[] = L"Error";
constexpr wchar_t kDownloadFailed[] = L"Check for update failed with error code ";
constexpr wchar_t kNoBrowser[] = L"Could not start browser!";

// The lines of `contents`, split at CR LF only: a bare LF stays inside its line.
template <typename Visit> void ForEachLine(std::wstring_view contents, Visit visit) {
    size_t start = 0;
    for (;;) {
        const size_t end = contents.find(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            // The last piece is visited even when empty (text ending in CR LF yields a trailing
            // empty line), and its return value is ignored.
            visit(contents.substr(start));
            return;
        }
        // A visitor returning false stops the walk; ReadUpdateInfo uses this to stop at the first
        // matching line.
        if (!visit(contents.substr(start, end - start))) {
            return;
        }
        // Skips both characters of the pair: for "a\r\nb" the first end is 1, start becomes 3 and
        // the last visit gets "b".
        start = end + 2;
    }
}

// Splits at every `separator` into exactly `count` pieces; false for any
// other number (counted no further than needed, whatever the line's length).
bool SplitExactly(std::wstring_view text, wchar_t separator, size_t count,
                  std::vector<std::wstring_view>& pieces) {
    pieces.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::wstring_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces.size() == count;
        }
        // A full count of pieces before another separator means too many: with count 3, "a,b,c,d"
        // stops at the third comma without scanning the rest.
        if (pieces.size() + 1 == count) {
            return false; // one separator too many
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsNewerThan(std::wstring_view listed, const ProgramVersion& running) {
    std::vector<std::wstring_view> parts;
    if (!SplitExactly(listed, L'.', 3, parts)) {
        return false;
    }
    const std::optional<int> major = ReadVersionPart(parts[0]);
    const std::optional<int> minor = ReadVersionPart(parts[1]);
    const std::optional<int> revision = ReadVersionPart(parts[2]);
    if (!major || !minor || !revision) {
        return false;
    }
    if (*major != running.major) {
        return *major > running.major;
    }
    if (*minor != running.minor) {
        return *minor > running.minor;
    }
    return *revision > running.revision;
}

// The window the check's message box and dialogs belong to: the active one,
// else the program's first visible top-level window.
HWND OwnerWindow() {
    HWND owner = ::GetActiveWindow();
    if (owner != nullptr) {
        return owner;
    }
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            // Visible and without an owner marks a top-level window of this thread; returning
            // FALSE ends the enumeration at the first one found.
            if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == nullptr) {
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&owner));
    // Stays null when the thread has no such window, and the dialogs then centre on the screen.
    return owner;
}

void OpenDownloadPage(const std::wstring& page, HWND owner) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports failure as a value of 32 or less.
    if (result <= 32) {
        ShowMessage(owner, kNoBrowser, kErrorTitle, MB_ICONSTOP);
    }
}

} // namespace

std::wstring VersionText(const ProgramVersion& version) {
    return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
           std::to_wstring(version.revision);
}

std::wstring UpdateInfoUrl() {
    return std::wstring(L"http://") + DR_UPDATE_HOST + L"/autoupdates/UpdateInfo.dat";
}

std::wstring DownloadPageUrl() {
    return DR_DOWNLOAD_PAGE;
}

std::wstring RunningProgramName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A returned length equal to the buffer size means the path was cut, so the buffer doubles
        // and the call is repeated; a shorter length is the whole path.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Both slash kinds count, and only the last dot is cut: C:\Apps\Tool.v2.exe gives Tool.v2.
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        name.resize(dot);
    }
    return name;
}

ProgramVersion RunningVersion() {
    // The build's numbers stand when the executable has no readable version resource.
    ProgramVersion version{DR_VERSION_MAJOR, DR_VERSION_MINOR, DR_VERSION_REVISION};
    std::wstring path(MAX_PATH, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return version;
    }
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (::GetFileVersionInfoW(path.c_str(), 0, size, data.data()) &&
        ::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) &&
        info != nullptr && infoSize >= sizeof(VS_FIXEDFILEINFO)) {
        version.major = HIWORD(info->dwFileVersionMS);
        version.minor = LOWORD(info->dwFileVersionMS);
        version.revision = LOWORD(info->dwFileVersionLS);
    }
    return version;
}

std::optional<int> ReadVersionPart(std::wstring_view part) {
    const std::wstring text = TrimBoth(part);
    size_t at = 0;
    bool negative = false;
    // One leading sign is accepted; a sign alone or an empty part gives nothing.
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    long value = 0;
    for (; at < text.size(); ++at) {
        // Any non-digit rejects the part, so a blank inside the number fails.
        if (text[at] < L'0' || text[at] > L'9') {
            return std::nullopt;
        }
        value = value * 10 + (text[at] - L'0');
        // 32768 passes here so that "-32768" survives negation; the check after negation refuses
        // "+32768".
        if (value > 32768) {
            return std::nullopt; // also stops long digit runs from overflowing
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 32767) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

UpdateInfoOutcome ReadUpdateInfo(std::wstring_view contents, std::wstring_view programName,
                                 const ProgramVersion& running) {
    UpdateInfoOutcome outcome;
    const std::wstring wanted = ToLower(programName);
    std::vector<std::wstring_view> fields;
    ForEachLine(contents, [&](std::wstring_view rawLine) {
        const std::wstring line = TrimBoth(rawLine);
        // Lines are trimmed before the comment test, so an indented "'" still marks a comment.
        if (line.empty() || line.front() == L'\'') {
            return true;
        }
        // Fields are trimmed again after the split, so "Tool , 1.2.3 , x" matches Tool with
        // version 1.2.3; the third field is never read.
        if (!SplitExactly(line, L',', 3, fields)) {
            return true;
        }
        if (ToLower(TrimBoth(fields[0])) != wanted) {
            return true;
        }
        // The first matching line wins even when its version is unreadable; later lines for the
        // same program are not looked at.
        outcome.found = true;
        outcome.currentVersion = TrimBoth(fields[1]);
        return false;
    });
    // isNewer stays false when no line matched, so a missing entry leads to the version-is-current
    // dialog.
    if (outcome.found) {
        outcome.isNewer = IsNewerThan(outcome.currentVersion, running);
    }
    return outcome;
}

UpdateSource RunningProgramSource() {
    return {UpdateInfoUrl(), RunningProgramName(), RunningVersion(), DownloadPageUrl()};
}

void CheckForUpdate(bool silent, bool& autoCheckWanted) {
    CheckForUpdate(RunningProgramSource(), silent, autoCheckWanted);
}

void CheckForUpdate(const UpdateSource& source, bool silent, bool& autoCheckWanted) {
    PumpEvents();
    SetAppPointer(MousePointer::Hourglass);
    std::wstring contents;
    std::int32_t errorCode = 0;
    DownloadUrl(source.url, contents, errorCode);
    // The pointer is restored before any message box, on failure as well as success.
    SetAppPointer(MousePointer::Default);
    if (errorCode != 0) {
        if (!silent) {
            ShowMessage(OwnerWindow(), kDownloadFailed + std::to_wstring(errorCode) + L"!",
                        kErrorTitle, MB_ICONSTOP);
        }
        // A failed download leaves UpdateInfo and autoCheckWanted as they were.
        return;
    }

    const UpdateInfoOutcome outcome = ReadUpdateInfo(contents, source.programName, source.version);
    // Filled even in silent mode, with empty answer fields.
    UpdateInfo = UpdateInfoRecord{source.programName, VersionText(source.version),
                                  outcome.currentVersion, L"", L""};
    if (silent) {
        return;
    }

    const HWND owner = OwnerWindow();
    if (outcome.isNewer) {
        // The dialog holds a reference to UpdateInfo and leaves its answer there before
        // ShowModalOver returns.
        frmAutoUpdateNewVersionAvailable dialog(UpdateInfo);
        dialog.ShowModalOver(owner);
    } else {
        frmAutoUpdateVersionIsCurrent dialog(UpdateInfo);
        dialog.ShowModalOver(owner);
    }
    // Read only after the dialog has closed; AutoCheck can be set only by the version-is-current
    // dialog and DownloadIt only by the new-version one.
    autoCheckWanted = IsOn(UpdateInfo.AutoCheck);
    // An empty download page skips the browser even after "&Yes".
    if (IsOn(UpdateInfo.DownloadIt) && !source.downloadPage.empty()) {
        OpenDownloadPage(source.downloadPage, owner);
    }
}

} // namespace dr
