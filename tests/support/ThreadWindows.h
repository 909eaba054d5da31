// Drives the windows of the test's own thread while the code under test waits
// in a modal loop (a dialog, a message box): a thread timer, handled by that
// loop, looks for each new visible top-level window, records what it shows
// and acts on it. A window that no step handles within the time limit is
// closed, so a test fails instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace drtest {

struct ChildWindow {
    int id = 0;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    bool checked = false;  // a check box that is ticked
    bool hasImage = false; // a picture that shows an icon or bitmap
    HICON icon = nullptr;  // the icon a picture shows
    RECT rect{};           // in the window's client coordinates
};

struct WindowSnapshot {
    std::wstring caption;
    RECT client{};
    bool ownerDisabled = false; // its owner took no input while it showed
    HWND owner = nullptr;
    std::vector<ChildWindow> children;

    const ChildWindow* Child(int id) const;
    const ChildWindow* ChildWithText(const std::wstring& text) const;
    std::wstring Text(int id) const; // "" when there is no such child
};

using WindowAction = std::function<void(HWND)>;

class ThreadWindows {
  public:
    explicit ThreadWindows(int limitMs = 10000);
    ~ThreadWindows();
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;

    // The next new window is recorded, then `act` is done to it.
    void Then(WindowAction act);

    // Every new window seen so far, in order (also those no step was left for).
    const std::vector<WindowSnapshot>& Seen() const { return seen_; }
    size_t StepsLeft() const { return steps_.size(); }
    bool TimedOut() const { return timedOut_; }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Look();

    UINT_PTR timer_ = 0;
    DWORD deadline_ = 0;
    int limitMs_;
    std::vector<HWND> known_;
    std::vector<WindowAction> steps_;
    std::vector<WindowSnapshot> seen_;
    bool timedOut_ = false;
};

WindowSnapshot Snapshot(HWND window);

// Actions; each posts its input, as a user's would arrive.
void Click(HWND window, int id);
void ClickText(HWND window, const std::wstring& text);
void CloseByTitleBar(HWND window);
void PressKey(HWND window, WPARAM key); // to the control that has the focus

} // namespace drtest
