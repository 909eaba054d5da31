/*
 * Builds test fixtures from the Unix side of Wine. UnixPath turns a Windows path into its Unix one
 * through kernel32's wine_get_unix_file_name export. RunUnix runs a /bin/sh command and learns
 * that it ended, and its exit code, from a marker file in the Windows temp folder. The link,
 * attribute and drive helpers each convert their paths, single-quote them and run one shell
 * command; a failed conversion or command returns false or an empty string.
 */
#include "tests/support/UnixSide.h"

#include "common/FileProcs.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <thread>

namespace drtest {

namespace {

// A path for the shell, in single quotes.
std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"'";
    for (const wchar_t c : text) {
        // Each embedded quote closes the quoted text, adds an escaped quote and reopens it: a'b
        // becomes 'a'\''b'.
        quoted += c == L'\'' ? std::wstring(L"'\\''") : std::wstring(1, c);
    }
    return quoted + L"'";
}

std::wstring DosDevicesFolder() {
    // C:\ lives at <prefix>/dosdevices/c:/
    std::wstring c = UnixPath(L"C:\\");
    const std::wstring tail = L"c:/";
    // UnixPath keeps the trailing slash here because "C:\" ends with a backslash, so the result
    // ends with "c:/" and only the prefix up to dosdevices/ is kept.
    if (!c.ends_with(tail)) {
        return {};
    }
    c.resize(c.size() - tail.size());
    return c;
}

std::wstring WindowsTemp() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    // The length excludes the terminator and the path ends with a backslash, so mark names append
    // directly; a failed call returns 0 and gives an empty folder.
    return std::wstring(buffer, length);
}

// Polls every 5 ms for at most 30 seconds; returns true as soon as done() holds.
template <typename Done> bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::wstring Hex(DWORD value) {
    wchar_t text[16];
    ::wsprintfW(text, L"0x%x", static_cast<unsigned>(value));
    return text;
}

bool IsLink(const std::wstring& path) {
    const auto entry = dr::LookUpEntry(path);
    return entry && dr::IsReparsePoint(entry->attributes);
}

// The link's Unix path: its parent's, then its own name (the link itself
// would be resolved to its target).
std::wstring UnixLinkPath(const std::wstring& link) {
    // C:\s\link becomes UnixPath of C:\s plus "/link"; a path without a backslash gives "".
    const size_t slash = link.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        return {};
    }
    const std::wstring parent = UnixPath(link.substr(0, slash));
    return parent.empty() ? parent : parent + L"/" + link.substr(slash + 1);
}

} // namespace

std::wstring UnixPath(const std::wstring& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // The export is looked up on each call; outside Wine it is missing and every path converts to
    // "".
    if (convert == nullptr) {
        return {};
    }
    char* unix = convert(path.c_str());
    if (unix == nullptr) {
        return {};
    }
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, unix, -1, nullptr, 0);
    std::wstring result(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, unix, -1, result.data(), size);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    // A trailing slash is dropped unless the Windows path ended with a backslash, and never from
    // "/" itself.
    if (result.ends_with(L'/') && result.size() > 1 && !path.ends_with(L'\\')) {
        result.pop_back();
    }
    return result;
}

bool RunUnix(const std::wstring& shellCommand) {
    static unsigned counter = 0;
    // The process id and a per-process counter give each call its own mark name.
    const std::wstring mark = WindowsTemp() + L"drtest-unix-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter) + L".done";
    const std::wstring unixMark = UnixPath(mark);
    if (unixMark.empty()) {
        return false;
    }
    // The exit code goes to a file that appears whole, by renaming.
    std::wstring command = L"/bin/sh -c \"" + shellCommand + L"; echo $? > " +
                           Quoted(unixMark + L".part") + L" && mv " + Quoted(unixMark + L".part") +
                           L" " + Quoted(unixMark) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return false;
    }
    // The handles are closed at once, because completion is learned from the mark and not by
    // waiting on the process.
    if (process.hThread != nullptr) {
        ::CloseHandle(process.hThread);
    }
    if (process.hProcess != nullptr) {
        ::CloseHandle(process.hProcess);
    }
    if (!WaitFor([&] { return Exists(mark); })) {
        return false;
    }
    const std::string code = ReadFile(mark);
    ::DeleteFileW(mark.c_str());
    // The mark holds the exit status and a newline, and only status 0 starts with "0"; if no mark
    // appears within 30 seconds, the result is false.
    return code.starts_with("0");
}

bool MakeLink(const std::wstring& link, const std::wstring& target) {
    const std::wstring unixTarget = UnixPath(target);
    const std::wstring unixLink = UnixLinkPath(link);
    if (unixTarget.empty() || unixLink.empty()) {
        return false;
    }
    // Success also needs the Windows side to list the new entry as a reparse point.
    return RunUnix(L"ln -s " + Quoted(unixTarget) + L" " + Quoted(unixLink)) && IsLink(link);
}

bool RemoveLink(const std::wstring& link) {
    const std::wstring unixLink = UnixLinkPath(link);
    // The Windows entry must list as a reparse point here, and the shell's test -L must then find
    // a symbolic link, before rm runs.
    if (!IsLink(link) || unixLink.empty()) {
        return false;
    }
    // Only a symbolic link is removed: "rm" without -r and without a
    // trailing slash never touches what it points to.
    return RunUnix(L"test -L " + Quoted(unixLink) + L" && rm -f " + Quoted(unixLink));
}

bool SetFolderAttributes(const std::wstring& folder, DWORD attributes) {
    const std::wstring unixFolder = UnixPath(folder);
    if (unixFolder.empty() ||
        (::GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    const DWORD dos = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Read-only removes write permission for everyone; otherwise only the owner's write permission
    // is restored.
    std::wstring command = L"chmod " +
                           std::wstring(attributes & FILE_ATTRIBUTE_READONLY ? L"a-w" : L"u+w") +
                           L" " + Quoted(unixFolder);
    // When neither hidden nor system is asked for, any existing DOSATTRIB value is left as it is.
    if (dos != 0) {
        // The backslash-escaped quotes keep the Python string literal from ending the
        // double-quoted text that RunUnix wraps around the command; the bits go in as hex text,
        // e.g. hidden plus system as "0x6".
        command +=
            L" && python3 -c 'import os,sys; os.setxattr(sys.argv[1], \\\"user.DOSATTRIB\\\", "
            L"sys.argv[2].encode())' " +
            Quoted(unixFolder) + L" " + Hex(dos);
    }
    return RunUnix(command);
}

std::wstring MapDrive(const std::wstring& folder) {
    const std::wstring dosDevices = DosDevicesFolder();
    const std::wstring unixFolder = UnixPath(folder);
    if (dosDevices.empty() || unixFolder.empty()) {
        return {};
    }
    const DWORD used = ::GetLogicalDrives();
    // Letters T to Y are tried in turn; bit 0 of the drive mask is A, so T tests bit 19.
    for (wchar_t letter = L'T'; letter <= L'Y'; ++letter) {
        if ((used & (1u << (letter - L'A'))) != 0) {
            continue;
        }
        const wchar_t lower = static_cast<wchar_t>(letter - L'A' + L'a');
        const std::wstring root = std::wstring(1, letter) + L":\\";
        // The drive appears as a link in dosdevices named by the lower-case letter; a letter whose
        // link or wait fails passes on to the next.
        if (RunUnix(L"ln -s " + Quoted(unixFolder) + L" " + Quoted(dosDevices + lower + L":")) &&
            WaitFor(
                [&] { return ::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
            return root;
        }
    }
    return {};
}

void UnmapDrive(const std::wstring& root) {
    const std::wstring dosDevices = DosDevicesFolder();
    if (dosDevices.empty() || root.size() < 2 || root[1] != L':') {
        return;
    }
    // Only a symbolic link named after the letter is removed, and a root not in X: form is
    // ignored.
    const std::wstring device = dosDevices + static_cast<wchar_t>(::towlower(root[0])) + L":";
    RunUnix(L"test -L " + Quoted(device) + L" && rm -f " + Quoted(device));
}

} // namespace drtest
