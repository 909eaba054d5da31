// Stand-ins for the programs the Help menu starts, so that a test can see
// what was started and with which arguments, and nothing else runs.
#pragma once

#include "tests/support/TempDir.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace drtest {

// Copies the running test program into `folder` under `name`, marked as a
// recorder: started, the copy writes its command line beside itself and ends
// at once, before any test runs. Returns the copy's full path.
std::wstring MakeRecorder(const std::wstring& folder, const std::wstring& name);

// The command line a recorder was started with, as its arguments (the
// program first); nothing when it has not run within `timeout`.
std::optional<std::vector<std::wstring>>
WaitForRecord(const std::wstring& recorder,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool HasRun(const std::wstring& recorder);

// Makes the system's browser and e-mail program a recorder while it lives:
// under Wine, every web address and "mailto:" address the shell opens goes to
// winebrowser, which hands it to the Unix programs named in Wine's settings.
// The settings are put back afterwards.
class BrowserRecorder {
  public:
    BrowserRecorder();
    ~BrowserRecorder();
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    // The address handed to the browser or e-mail program, waiting up to
    // `timeout`; nothing when none arrived.
    std::optional<std::wstring> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  private:
    TempDir dir_;
    std::wstring output_;
    bool keyExisted_;
    std::optional<std::wstring> oldBrowsers_;
    std::optional<std::wstring> oldMailers_;
};

} // namespace drtest
