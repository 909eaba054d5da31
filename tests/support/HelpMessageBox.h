// Catches the message boxes a test provokes: a watcher thread finds the box
// by its title, reads it, and presses its OK button, so that the code under
// test, waiting in the box, goes on.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drtest {

struct CaughtBox {
    std::wstring title;
    std::wstring text;
    HWND owner = nullptr;
    HICON icon = nullptr; // the box's icon, null for none
    std::vector<std::wstring> buttons;
};

class MessageBoxCatcher {
  public:
    // Watches for boxes titled `title` of the process `processId` (this
    // process by default) until destroyed.
    explicit MessageBoxCatcher(std::wstring title, DWORD processId = ::GetCurrentProcessId());
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    // The first box caught, waiting up to `timeout` for one.
    std::optional<CaughtBox> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Every box caught so far.
    std::vector<CaughtBox> Caught();

  private:
    void Watch();

    std::wstring title_;
    DWORD processId_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<CaughtBox> caught_;
    std::thread thread_;
};

// Reads a message box window: its title, text, icon and buttons.
CaughtBox ReadMessageBox(HWND box);

} // namespace drtest
