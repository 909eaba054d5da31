/*
 * Holds a file open from a second process started from this same test program. A global
 * initializer runs before main and, when the command line asks for it, turns the process into the
 * holder. The holder opens the file without sharing, sets the ready event and waits on the release
 * event before closing the file. HeldFile creates both events, starts the holder and waits for
 * ready; its destructor sets release and waits for the holder to end.
 */
#include "tests/support/FileHolder.h"

#include "common/LongPath.h"

#include <shellapi.h>

#include <string>

namespace drtest {

namespace {

constexpr wchar_t kHoldArgument[] = L"--drtest-hold-file";

// Both sides build the names from the test process's id, so concurrent test programs get separate
// events: parent 1234 gives drtest-hold-1234-ready.
std::wstring EventName(DWORD parent, const wchar_t* what) {
    return L"drtest-hold-" + std::to_wstring(parent) + L"-" + what;
}

// The holder's whole life: runs before main when the program was started as
// a holder ("--drtest-hold-file PARENT PATH"), and ends the process there.
bool RunAsHolderIfAsked() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr) {
        return false;
    }
    // Exactly four arguments: program, marker, parent id and path. Any other command line is a
    // normal test run.
    if (count != 4 || std::wstring(args[1]) != kHoldArgument) {
        ::LocalFree(args);
        return false;
    }
    const DWORD parent = static_cast<DWORD>(std::stoul(args[2]));
    const std::wstring path = args[3];
    ::LocalFree(args);

    // Share mode 0 shuts out every other opener while the holder lives. OPEN_EXISTING makes a
    // missing file end the holder with code 1.
    HANDLE file = ::CreateFileW(dr::ToLongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The events must already exist, made by HeldFile before it started the holder.
    HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(parent, L"ready").c_str());
    HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, EventName(parent, L"release").c_str());
    if (file == INVALID_HANDLE_VALUE || ready == nullptr || release == nullptr) {
        ::ExitProcess(1);
    }
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 60000);
    ::CloseHandle(file);
    ::ExitProcess(0);
}

// Initializing this constant runs RunAsHolderIfAsked during static initialization, so a holder
// never reaches main.
const bool kHolderChecked = RunAsHolderIfAsked();

} // namespace

HeldFile::HeldFile(const std::wstring& path) {
    (void)kHolderChecked;
    const DWORD self = ::GetCurrentProcessId();
    // Manual-reset events, created unset before the holder starts, so its OpenEventW finds them.
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, EventName(self, L"ready").c_str());
    release_ = ::CreateEventW(nullptr, TRUE, FALSE, EventName(self, L"release").c_str());
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" " + kHoldArgument + L" " +
                           std::to_wstring(self) + L" \"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (ready != nullptr && release_ != nullptr &&
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
        ::CloseHandle(process.hThread);
        process_ = process.hProcess;
        const HANDLE waitFor[] = {ready, process_};
        // Waiting on the process too ends the wait early if the holder exits without signalling.
        // holding_ is true only when ready came first, within 30 s.
        holding_ = ::WaitForMultipleObjects(2, waitFor, FALSE, 30000) == WAIT_OBJECT_0;
    }
    if (ready != nullptr) {
        ::CloseHandle(ready);
    }
}

HeldFile::~HeldFile() {
    // release_ is set even when the holder never started; a null process_ then skips the wait.
    if (release_ != nullptr) {
        ::SetEvent(release_);
    }
    if (process_ != nullptr) {
        ::WaitForSingleObject(process_, 30000);
        ::CloseHandle(process_);
    }
    if (release_ != nullptr) {
        ::CloseHandle(release_);
    }
}

} // namespace drtest
