/*
 * Finds, reads and dismisses message boxes shown by a given process. From construction to
 * destruction, MessageBoxCatcher runs Watch on its own thread. Watch searches the process's
 * visible dialog windows for the wanted title and records each box's title, owner, buttons, icon
 * and text in caught_ under mutex_. It then posts IDOK and waits for the box to go. Wait and
 * Caught read that list from the test's thread.
 */
#include "tests/support/HelpMessageBox.h"

namespace drtest {

namespace {

std::wstring TextOf(HWND window) {
    // Zeroed, so a failed or timed-out send yields an empty string; texts longer than 2047
    // characters are cut.
    wchar_t buffer[2048] = {};
    // WM_GETTEXT also reads the controls of another process.
    ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                          SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    const std::wstring* title;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // #32770 is the system's dialog class, which message boxes use; the title must match exactly.
    if (processId == search->processId && ::IsWindowVisible(window) &&
        ClassOf(window) == L"#32770" && TextOf(window) == *search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM data) {
    auto* box = reinterpret_cast<CaughtBox*>(data);
    // Buttons are collected in enumeration order. A visible SS_ICON static gives the icon, and the
    // first other static that has text gives the message.
    const std::wstring kind = ClassOf(child);
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        box->buttons.push_back(TextOf(child));
    } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            if (::IsWindowVisible(child)) {
                box->icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            }
        } else if (box->text.empty()) {
            box->text = TextOf(child);
        }
    }
    return TRUE;
}

// The first Button child found becomes the lParam of the IDOK command that Watch posts; it stays
// null when there is none.
BOOL CALLBACK FindOk(HWND child, LPARAM data) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0) {
        *reinterpret_cast<HWND*>(data) = child;
        return FALSE;
    }
    return TRUE;
}

} // namespace

CaughtBox ReadMessageBox(HWND box) {
    CaughtBox caught;
    caught.title = TextOf(box);
    caught.owner = ::GetWindow(box, GW_OWNER);
    ::EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&caught));
    return caught;
}

MessageBoxCatcher::MessageBoxCatcher(std::wstring title, DWORD processId)
    : title_(std::move(title)), processId_(processId), thread_([this] { Watch(); }) {}

MessageBoxCatcher::~MessageBoxCatcher() {
    // Setting stop_ ends Watch's loop, and its wait for a box to close, within about 10 ms, so the
    // join returns.
    stop_ = true;
    thread_.join();
}

void MessageBoxCatcher::Watch() {
    while (!stop_) {
        Search search{&title_, processId_, nullptr};
        ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        // A found box is read before it is dismissed, since its children go with it. Afterwards
        // Watch waits up to 500 rounds of 10 ms, about 5 s, for the box to close, so the same box
        // is not caught twice.
        if (search.found != nullptr) {
            CaughtBox box = ReadMessageBox(search.found);
            HWND ok = nullptr;
            ::EnumChildWindows(search.found, FindOk, reinterpret_cast<LPARAM>(&ok));
            {
                std::lock_guard lock(mutex_);
                caught_.push_back(std::move(box));
            }
            ::PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(ok));
            // Wait for the box to go before looking for the next one.
            for (int i = 0; i < 500 && ::IsWindow(search.found) && !stop_; ++i) {
                ::Sleep(10);
            }
        }
        ::Sleep(10);
    }
}

std::optional<CaughtBox> MessageBoxCatcher::Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!caught_.empty()) {
                // Returns the first caught box without removing it, so later calls return the same
                // one.
                return caught_.front();
            }
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        // The code under test may run on this thread in tests that show a box
        // from a handler: keep its window events moving.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

// Returns a copy taken under the lock, so the list can grow while the test reads it.
std::vector<CaughtBox> MessageBoxCatcher::Caught() {
    std::lock_guard lock(mutex_);
    return caught_;
}

} // namespace drtest
