/*
 * Lets a test answer windows that its own thread opens while that thread is blocked in a modal
 * loop. The constructor records the windows already visible and starts a 30 ms thread timer, whose
 * ticks arrive only while the thread pumps messages. Each tick calls Look on the one active
 * instance, which snapshots every new visible top-level window and hands it to the oldest queued
 * step. Every new window restarts the deadline; once the deadline passes, each visible top-level
 * window is sent WM_CLOSE and the timeout is recorded. The action helpers post their input, so
 * they return before the target handles it.
 */
#include "tests/support/ThreadWindows.h"

#include <algorithm>

namespace drtest {

namespace {

// The timer callback carries no object, so it reaches the instance only through this pointer,
// which the latest constructor sets.
ThreadWindows* active = nullptr;

std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // GetWindowTextW returns the count it copied without the terminator, so the buffer of length +
    // 1 shrinks to the real text, e.g. 5 characters out of a 6-wide buffer.
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// Only the calling thread's windows count, in enumeration order; the callback returns TRUE so the
// walk goes on to the end.
std::vector<HWND> VisibleTopLevelWindows() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (::IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace

const ChildWindow* WindowSnapshot::Child(int id) const {
    for (const ChildWindow& child : children) {
        if (child.id == id) {
            return &child;
        }
    }
    return nullptr;
}

const ChildWindow* WindowSnapshot::ChildWithText(const std::wstring& text) const {
    for (const ChildWindow& child : children) {
        if (child.text == text) {
            return &child;
        }
    }
    return nullptr;
}

std::wstring WindowSnapshot::Text(int id) const {
    const ChildWindow* child = Child(id);
    return child ? child->text : L"";
}

WindowSnapshot Snapshot(HWND window) {
    WindowSnapshot snapshot;
    snapshot.caption = WindowText(window);
    ::GetClientRect(window, &snapshot.client);
    snapshot.owner = ::GetWindow(window, GW_OWNER);
    snapshot.ownerDisabled = snapshot.owner != nullptr && !::IsWindowEnabled(snapshot.owner);
    struct Walk {
        HWND parent;
        WindowSnapshot* snapshot;
    } walk{window, &snapshot};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* walk = reinterpret_cast<Walk*>(data);
            ChildWindow info;
            info.id = ::GetDlgCtrlID(child);
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            info.className = name;
            info.text = WindowText(child);
            info.style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
            // Only a Button's reply to BM_GETCHECK counts, so a control of another class that
            // answers with the same value is not taken as ticked.
            info.checked = ::SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED &&
                           ::lstrcmpiW(name, L"Button") == 0;
            if (::lstrcmpiW(name, L"Static") == 0) {
                info.icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
                info.hasImage = info.icon != nullptr ||
                                ::SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
            }
            ::GetWindowRect(child, &info.rect);
            ::MapWindowPoints(nullptr, walk->parent, reinterpret_cast<POINT*>(&info.rect), 2);
            // EnumChildWindows visits all descendants, and each screen rectangle was mapped to the
            // top window's client area, so nested controls share one coordinate space.
            walk->snapshot->children.push_back(info);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return snapshot;
}

ThreadWindows::ThreadWindows(int limitMs) : limitMs_(limitMs) {
    known_ = VisibleTopLevelWindows();
    deadline_ = ::GetTickCount() + static_cast<DWORD>(limitMs_);
    active = this;
    // With no window, the system chooses the timer id and the callback runs from the thread's own
    // message dispatch.
    timer_ = ::SetTimer(nullptr, 0, 30, &ThreadWindows::Tick);
}

ThreadWindows::~ThreadWindows() {
    ::KillTimer(nullptr, timer_);
    active = nullptr;
}

void ThreadWindows::Then(WindowAction act) {
    steps_.push_back(std::move(act));
}

void CALLBACK ThreadWindows::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (active != nullptr) {
        active->Look();
    }
}

void ThreadWindows::Look() {
    for (HWND window : VisibleTopLevelWindows()) {
        if (std::find(known_.begin(), known_.end(), window) != known_.end()) {
            continue;
        }
        known_.push_back(window);
        seen_.push_back(Snapshot(window));
        // The deadline restarts on each new window, so the limit applies to each window, not to
        // the whole test.
        deadline_ = ::GetTickCount() + static_cast<DWORD>(limitMs_);
        // A window that arrives after the steps run out is still recorded in seen_ but left alone.
        if (!steps_.empty()) {
            WindowAction act = std::move(steps_.front());
            steps_.erase(steps_.begin());
            act(window);
        }
    }
    // The unsigned difference cast to int survives the tick count wrapping: a deadline of
    // 0xFFFFFFF0 and a time of 0x10 give 32, past the limit.
    if (static_cast<int>(::GetTickCount() - deadline_) > 0) {
        // Nobody handled what is open: close it so the modal loop ends.
        timedOut_ = true;
        for (HWND window : VisibleTopLevelWindows()) {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
        }
        // Restarted so that windows which stay open are sent WM_CLOSE again only after another
        // full limit.
        deadline_ = ::GetTickCount() + static_cast<DWORD>(limitMs_);
    }
}

void Click(HWND window, int id) {
    ::PostMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0);
}

void ClickText(HWND window, const std::wstring& text) {
    HWND found = nullptr;
    struct Search {
        const std::wstring* text;
        HWND* found;
    } search{&text, &found};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (WindowText(child) == *search->text) {
                *search->found = child;
                // FALSE stops the walk at the first descendant whose text matches exactly.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    ::PostMessageW(found, BM_CLICK, 0, 0);
}

void CloseByTitleBar(HWND window) {
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PressKey(HWND window, WPARAM key) {
    HWND focus = ::GetFocus();
    // The focused control gets the keys when it lies inside window; otherwise the window itself
    // does.
    HWND target = focus != nullptr && ::IsChild(window, focus) ? focus : window;
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

} // namespace drtest
