/*
 * Registry fixtures for tests. ScopedKey creates a key under a root, remembering the highest level
 * it had to create; its destructor deletes the key's tree and then walks up, deleting the created
 * parents while they are empty. Set and SetText write values into sub-keys of that key.
 * LocalMachineOverride redirects HKEY_LOCAL_MACHINE for this process while it lives. RunReg starts
 * the system's reg.exe without a window and waits up to 30 seconds for its exit code.
 */
#include "tests/support/HelpRegistry.h"

#include <stdexcept>

namespace drtest {

ScopedKey::ScopedKey(std::wstring path, HKEY root) : root_(root), path_(std::move(path)) {
    // The first level of the path that is not there yet: from there down,
    // everything is the test's own.
    for (size_t end = path_.find(L'\\');; end = path_.find(L'\\', end + 1)) {
        // Each pass checks one more level: for "Software\A\B" with only "Software" present,
        // "Software" opens, "Software\A" fails, and created_ becomes "Software\A". When every
        // level exists, created_ stays empty.
        const std::wstring level = path_.substr(0, end);
        HKEY existing = nullptr;
        if (::RegOpenKeyExW(root_, level.c_str(), 0, KEY_READ, &existing) != ERROR_SUCCESS) {
            created_ = level;
            break;
        }
        ::RegCloseKey(existing);
        // npos means the level just checked was the full path, which already existed.
        if (end == std::wstring::npos) {
            break;
        }
    }
    // RegCreateKeyExW makes every missing level at once.
    if (::RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                          nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create a test key");
    }
}

ScopedKey::~ScopedKey() {
    ::RegCloseKey(key_);
    ::RegDeleteTreeW(root_, path_.c_str());
    ::RegDeleteKeyW(root_, path_.c_str());
    // The parents made for it, from the bottom up, while they are empty
    // (RegDeleteKey leaves a key that still has sub-keys).
    std::wstring parent = path_;
    // Each pass drops the last level and deletes it, stopping once parent is no longer longer than
    // created_; for path "Software\A\B" and created_ "Software\A" it deletes "Software\A" and
    // stops.
    while (!created_.empty() && created_.size() < parent.size()) {
        parent.resize(parent.find_last_of(L'\\'));
        // A parent that cannot be deleted, for example because it now has other sub-keys, ends the
        // walk.
        if (::RegDeleteKeyW(root_, parent.c_str()) != ERROR_SUCCESS) {
            break;
        }
    }
}

void ScopedKey::Set(const std::wstring& subKey, const std::wstring& name, DWORD type,
                    const void* data, DWORD size) {
    HKEY target = nullptr;
    if (::RegCreateKeyExW(key_, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                          nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create a test sub-key");
    }
    // An empty name writes the key's default value.
    const LSTATUS status = ::RegSetValueExW(target, name.empty() ? nullptr : name.c_str(), 0, type,
                                            static_cast<const BYTE*>(data), size);
    ::RegCloseKey(target);
    // The sub-key is closed before the status is checked, so a throw does not leave it open.
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write a test value");
    }
}

void ScopedKey::SetText(const std::wstring& subKey, const std::wstring& name,
                        const std::wstring& text) {
    // The size counts the terminating null, as REG_SZ data includes it.
    Set(subKey, name, REG_SZ, text.c_str(),
        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LocalMachineOverride::LocalMachineOverride(HKEY replacement) {
    // The override applies only to the calling process; passing nullptr in the destructor restores
    // the real key.
    if (::RegOverridePredefKey(HKEY_LOCAL_MACHINE, replacement) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot redirect HKEY_LOCAL_MACHINE");
    }
}

LocalMachineOverride::~LocalMachineOverride() {
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
}

int RunReg(const std::wstring& arguments) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\reg.exe";
    // The program path is quoted again as the first word, since CreateProcessW passes the command
    // line as the child sees it; the buffer is non-const because CreateProcessW may modify it.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start reg.exe");
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, 30000);
    // Starts at 1 so a failed GetExitCodeProcess reports failure; a process still running after 30
    // seconds reports STILL_ACTIVE.
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

} // namespace drtest
