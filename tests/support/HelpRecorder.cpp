/*
 * Turns copies of the test program into recorders, and points Wine's browser and e-mail settings
 * at a shell script, so a test sees what the Help menu starts. Before main, a static initializer
 * runs RecordIfMarked: when a marker file lies beside the running executable, the process writes
 * its command line to a record file and exits. MakeRecorder makes the copy and its marker, and
 * WaitForRecord polls for the record and splits it into arguments. BrowserRecorder saves the old
 * settings and whether the key existed, writes a script that stores its first argument in a file,
 * and restores the settings on destruction.
 */
#include "tests/support/HelpRecorder.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnixSide.h"

#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <thread>

namespace drtest {

namespace {

// The marker is the executable's path plus this suffix, for example C:\t\help.exe.recorder; only
// its existence is checked, never its content.
constexpr wchar_t kMarkSuffix[] = L".recorder";
// The record holds the command line as raw UTF-16 with no terminator.
constexpr wchar_t kRecordSuffix[] = L".cmdline";

std::wstring OwnPath() {
    // GetModuleFileNameW returns the number of characters copied, so the string holds exactly the
    // path; on failure the length is 0 and the result is empty.
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, std::size(buffer));
    return std::wstring(buffer, length);
}

bool FileThere(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs before main: a marked copy records its command line and ends.
bool RecordIfMarked() {
    const std::wstring self = OwnPath();
    // With no path of its own, or no marker, the process goes on as the normal test program.
    if (self.empty() || !FileThere(self + kMarkSuffix)) {
        return false;
    }
    const std::wstring commandLine = ::GetCommandLineW();
    // The record is written under a ".part" name and then renamed, so HasRun, which only checks
    // that the record exists, never reads half of it.
    const std::wstring partial = self + kRecordSuffix + L".part";
    HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // When the temporary file cannot be made, no record appears and a waiting test times out; the
    // process still exits below.
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, commandLine.data(),
                    static_cast<DWORD>(commandLine.size() * sizeof(wchar_t)), &written, nullptr);
        ::CloseHandle(file);
        ::MoveFileExW(partial.c_str(), (self + kRecordSuffix).c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ::ExitProcess(0);
}

// A namespace-scope initializer runs during static initialization, before main, so a marked copy
// ends before any test starts; on that path RecordIfMarked never returns.
const bool recorded = RecordIfMarked();

constexpr wchar_t kBrowserKey[] = L"Software\\Wine\\WineBrowser";

bool KeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

std::optional<std::wstring> ReadSetting(const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (::RegGetValueW(HKEY_CURRENT_USER, kBrowserKey, name, RRF_RT_REG_SZ, nullptr, buffer,
                       &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(buffer);
}

void WriteSetting(const wchar_t* name, const std::optional<std::wstring>& value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write Wine's browser settings");
    }
    if (value) {
        ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                         static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    } else {
        ::RegDeleteValueW(key, name);
    }
    ::RegCloseKey(key);
}

} // namespace

std::wstring MakeRecorder(const std::wstring& folder, const std::wstring& name) {
    (void)recorded;
    const std::wstring path = folder + L"\\" + name;
    MakeDirs(folder);
    // FALSE lets the copy replace an existing file of that name.
    if (!::CopyFileW(OwnPath().c_str(), path.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy the recorder");
    }
    // Once the marker is written, starting the copy records and exits instead of running tests.
    WriteFile(path + kMarkSuffix, std::string_view("record"));
    return path;
}

bool HasRun(const std::wstring& recorder) {
    return FileThere(recorder + kRecordSuffix);
}

std::optional<std::vector<std::wstring>> WaitForRecord(const std::wstring& recorder,
                                                       std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Polls every 20 ms; with a zero timeout the record is still checked once before giving up.
    while (!HasRun(recorder)) {
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string bytes = ReadFile(recorder + kRecordSuffix);
    // Bytes are read back as UTF-16 units: a 10-byte record gives 5 characters, and an odd
    // trailing byte is dropped.
    const std::wstring commandLine(reinterpret_cast<const wchar_t*>(bytes.data()),
                                   bytes.size() / sizeof(wchar_t));
    int count = 0;
    // CommandLineToArgvW splits the line by the shell's quoting rules, so a quoted program path
    // with spaces stays one argument, and it comes first.
    LPWSTR* arguments = ::CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> result(arguments, arguments + count);
    ::LocalFree(arguments);
    return result;
}

// dir_ is declared before output_, so the folder exists when output_ is built; the old settings
// are read here, before the body overwrites them.
BrowserRecorder::BrowserRecorder()
    : output_(dir_ / L"address.txt"), keyExisted_(KeyExists()),
      oldBrowsers_(ReadSetting(L"Browsers")), oldMailers_(ReadSetting(L"Mailers")) {
    const std::wstring script = dir_ / L"browser.sh";
    // Written whole, then renamed, so that a reader never sees half of it.
    const std::wstring out = UnixPath(output_);
    const std::wstring unixScript = UnixPath(script);
    if (out.empty() || unixScript.empty()) {
        throw std::runtime_error("no Unix path for the browser recorder");
    }
    // The script prints its first argument without a newline into out.part, then renames that to
    // out, so Wait only ever sees the whole address.
    std::wstring body =
        L"printf '%s' \"$1\" > '" + out + L".part' && mv '" + out + L".part' '" + out + L"'\n";
    // Each wide character is narrowed to one byte to write the script.
    WriteFile(script, std::string(body.begin(), body.end()));
    // Browsers and Mailers get the same command, so web and mailto addresses both land in the same
    // output file.
    const std::wstring command = L"/bin/sh \"" + unixScript + L"\"";
    WriteSetting(L"Browsers", command);
    WriteSetting(L"Mailers", command);
}

BrowserRecorder::~BrowserRecorder() {
    // An absent old value (nullopt) makes WriteSetting delete the value again instead of writing
    // an empty one.
    WriteSetting(L"Browsers", oldBrowsers_);
    WriteSetting(L"Mailers", oldMailers_);
    // The key is removed only when the constructor found it missing; RegDeleteKeyW fails if it has
    // sub-keys.
    if (!keyExisted_) {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kBrowserKey);
    }
}

std::optional<std::wstring> BrowserRecorder::Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!Exists(output_)) {
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string bytes = ReadFile(output_);
    // Each byte the script wrote becomes one wide character.
    return std::wstring(bytes.begin(), bytes.end());
}

} // namespace drtest
