// Registry fixtures for the Help menu's tests: keys removed again afterwards,
// HKEY_LOCAL_MACHINE redirected for one process, and reg.exe for what the
// program under test must find in the real machine's registry.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace drtest {

// A key that is deleted with everything in it when the object goes, and so
// are the parents it had to make.
class ScopedKey {
  public:
    explicit ScopedKey(std::wstring path, HKEY root = HKEY_CURRENT_USER);
    ~ScopedKey();
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    const std::wstring& path() const { return path_; }
    HKEY handle() const { return key_; }

    // Writes a value of `subKey` (relative; "" for the key itself),
    // creating the sub-key when needed.
    void Set(const std::wstring& subKey, const std::wstring& name, DWORD type, const void* data,
             DWORD size);
    void SetText(const std::wstring& subKey, const std::wstring& name, const std::wstring& text);

  private:
    HKEY root_;
    std::wstring path_;
    std::wstring created_; // the highest level made for it; "" when it was there
    HKEY key_ = nullptr;
};

// While it lives, HKEY_LOCAL_MACHINE in this process is `replacement`: the
// code under test reads a machine registry the test has made.
class LocalMachineOverride {
  public:
    explicit LocalMachineOverride(HKEY replacement);
    ~LocalMachineOverride();
    LocalMachineOverride(const LocalMachineOverride&) = delete;
    LocalMachineOverride& operator=(const LocalMachineOverride&) = delete;
};

// Runs the system's reg.exe with `arguments` and returns its exit code.
int RunReg(const std::wstring& arguments);

} // namespace drtest
