/*
 * Gives the program's windows a common base. Create registers a shared class, creates the window,
 * stores the object in GWLP_USERDATA and swaps in Procedure, which hands each message to the
 * virtual HandleMessage. Sizes stay in twips, in layout_ and in a copy of each control's layout,
 * so Rescale can re-place and re-font everything when dpi_ changes. On WM_NCDESTROY Procedure
 * detaches the object and nulls hwnd_, which ends ShowModal's loop.
 */
#include "common/Window.h"

#include "common/Events.h"
#include "common/Pointer.h"

#include <commctrl.h>

namespace dr {

namespace {

constexpr wchar_t kClassName[] = L"DustravenWindow";

// An owned window starts at its owner's DPI; otherwise it takes the system's, with 96 if that call
// yields 0.
UINT DpiForNewWindow(HWND owner) {
    if (owner != nullptr) {
        return ::GetDpiForWindow(owner);
    }
    const UINT dpi = ::GetDpiForSystem();
    return dpi == 0 ? 96 : dpi;
}

// Every Window shares one class, and the static flag makes later calls return at once. The class
// procedure is DefWindowProcW until Create swaps in Procedure.
void RegisterClassOnce() {
    static bool done = false;
    if (done) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = AppInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    wc.hIcon = AppIcon(32);
    wc.hIconSm = AppIcon(16);
    ::RegisterClassExW(&wc);
    done = true;
}

} // namespace

// MulDiv rounds to the nearest pixel: 1440 twips at 96 DPI give 96 pixels, and 720 twips at 144
// DPI give 72.
int TwipsToPixels(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }

HINSTANCE AppInstance() { return ::GetModuleHandleW(nullptr); }

HICON AppIcon(int size) {
    return static_cast<HICON>(
        ::LoadImageW(AppInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_SHARED));
}

Window::~Window() { Destroy(); }

bool Window::Create(const WindowLayout& layout, HWND owner) {
    RegisterClassOnce();
    layout_ = layout;
    dpi_ = DpiForNewWindow(owner);
    hwnd_ = ::CreateWindowExW(layout.exStyle, kClassName, layout.caption.c_str(), layout.style,
                              CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, layout.menu,
                              AppInstance(), nullptr);
    // Once creation succeeds, the object pointer is stored before the procedure is switched, so
    // Procedure finds it on the very first message it gets.
    if (hwnd_ == nullptr) {
        return false;
    }
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::Procedure));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(AppIcon(32)));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(AppIcon(16)));
    dpi_ = ::GetDpiForWindow(hwnd_);
    // The font must exist before Rescale, which hands it to every control; the control list is
    // still empty here, so Rescale only sets the window's size.
    MakeFont();
    Rescale();

    // Centre on the owner, or on the screen's work area.
    RECT area;
    if (owner != nullptr && ::IsWindowVisible(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT self;
    ::GetWindowRect(hwnd_, &self);
    // A work area 1920 pixels wide and a window 400 wide give a left edge of 0 + (1920 - 400) / 2
    // = 760.
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    ::SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    OnCreate();
    AddDialogKeys(hwnd_);
    return true;
}

void Window::MakeFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                      dpi_)) {
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        // The fallback sets the height to 9 points at dpi_: at 96 DPI that is -MulDiv(9, 96, 72) =
        // -12, where a negative value means character height.
        metrics.lfMessageFont.lfHeight = -::MulDiv(9, static_cast<int>(dpi_), 72);
    }
    font_.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
}

void Window::Rescale() {
    RECT frame{0, 0, Px(layout_.clientWidth), Px(layout_.clientHeight)};
    // Unless the layout gives the outer size, the client rectangle is grown by the caption, the
    // borders and the menu bar (when a menu exists) at dpi_.
    if (!layout_.outerSize) {
        ::AdjustWindowRectExForDpi(&frame, layout_.style, layout_.menu != nullptr, layout_.exStyle,
                                   dpi_);
    }
    ::SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Placed& placed : controls_) {
        ::MoveWindow(placed.hwnd, Px(placed.layout.left), Px(placed.layout.top),
                     Px(placed.layout.width), Px(placed.layout.height), TRUE);
        ::SendMessageW(placed.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
}

HWND Window::AddControl(const ControlLayout& layout) {
    // The control id travels in the HMENU argument, as Win32 does for child windows. Only controls
    // that are created are recorded for Rescale.
    HWND control = ::CreateWindowExW(
        layout.exStyle, layout.className, layout.text.c_str(), WS_CHILD | WS_VISIBLE | layout.style,
        Px(layout.left), Px(layout.top), Px(layout.width), Px(layout.height), hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), AppInstance(), nullptr);
    if (control != nullptr) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        controls_.push_back({control, layout});
    }
    return control;
}

std::wstring Window::ControlText(int id) const {
    HWND control = Control(id);
    const int length = ::GetWindowTextLengthW(control);
    // The extra character leaves room for the NUL; the string is then cut to the count that
    // GetWindowTextW reports as copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

void Window::SetControlText(int id, const std::wstring& text) {
    ::SetWindowTextW(Control(id), text.c_str());
}

void Window::RepaintControl(int id) {
    HWND control = Control(id);
    ::InvalidateRect(control, nullptr, TRUE);
    ::UpdateWindow(control);
}

SIZE Window::TextExtent(std::wstring_view text) const {
    SIZE size{0, 0};
    HDC dc = ::GetDC(hwnd_);
    HGDIOBJ old = ::SelectObject(dc, font_.get());
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    // Measuring an empty string yields a height of 0, so the line height from the font's text
    // metrics is used instead.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd_, dc);
    return size;
}

void Window::RepaintAll() {
    ::RedrawWindow(hwnd_, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Window::EnableControl(int id, bool enabled) { ::EnableWindow(Control(id), enabled); }

bool Window::IsControlEnabled(int id) const { return ::IsWindowEnabled(Control(id)) != FALSE; }

void Window::FocusControl(int id) {
    HWND control = Control(id);
    if (control != nullptr) {
        ::SetFocus(control);
    }
}

bool Window::IsChecked(int id) const {
    return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Window::SetChecked(int id, bool checked) {
    ::SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Window::MoveCaretToEnd(int id) {
    HWND control = Control(id);
    const LPARAM end = ::GetWindowTextLengthW(control);
    ::SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(control, EM_SCROLLCARET, 0, 0);
}

void Window::SaveFocus() {
    HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(hwnd_, focus)) {
        lastFocus_ = focus;
    }
}

bool Window::RestoreFocus() {
    // A remembered control that is gone or no longer a child is ignored, and initialFocus_ takes
    // over. A missing or disabled target returns false, so the caller falls back to default
    // handling.
    HWND target = lastFocus_ != nullptr && ::IsChild(hwnd_, lastFocus_) ? lastFocus_ : nullptr;
    if (target == nullptr && initialFocus_ != 0) {
        target = Control(initialFocus_);
    }
    if (target == nullptr || !::IsWindowEnabled(target)) {
        return false;
    }
    ::SetFocus(target);
    return true;
}

void Window::Show(int how) {
    ::ShowWindow(hwnd_, how);
    ::UpdateWindow(hwnd_);
}

void Window::ShowModal(HWND owner) {
    if (hwnd_ == nullptr) {
        return;
    }
    // The owner is disabled only if it was enabled, and only then is it re-enabled and activated
    // after the loop. The loop lasts until Procedure nulls hwnd_ on WM_NCDESTROY.
    const bool ownerWasEnabled = owner != nullptr && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        ::EnableWindow(owner, FALSE);
    }
    Show();
    RunMessageLoopUntil([this] { return hwnd_ == nullptr; });
    if (ownerWasEnabled) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
}

void Window::Destroy() {
    if (hwnd_ != nullptr) {
        HWND owner = ::GetWindow(hwnd_, GW_OWNER);
        // Give the owner back its input before the dialog goes, so that the
        // system activates the owner and not some other program.
        if (owner != nullptr && !::IsWindowEnabled(owner)) {
            ::EnableWindow(owner, TRUE);
        }
        ::DestroyWindow(hwnd_);
    }
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case DM_GETDEFID:
        // IsDialogMessage asks which button Enter presses.
        return defaultButton_ != 0 ? MAKELRESULT(defaultButton_, DC_HASDEFID) : 0;
    case WM_ACTIVATE:
        // Keep the focus on a control across activations, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus();
        } else if (HIWORD(wParam) == 0 && RestoreFocus()) {
            // A nonzero high word means the window is minimized, so focus is restored only
            // otherwise. Returning 0 keeps DefWindowProcW from moving the focus to the window
            // itself.
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (ApplyAppPointer()) {
            return TRUE;
        }
        break;
    case WM_DPICHANGED: {
        // The high word carries the new DPI. The font is rebuilt first because Rescale hands it to
        // every control. Only the suggested position is used, since Rescale computes the size from
        // the twips layout.
        dpi_ = HIWORD(wParam);
        MakeFont();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Rescale();
        OnDpiChanged();
        return 0;
    }
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The pointer is cleared first so that any later message takes the default path. Nulling hwnd_
    // ends ShowModal's loop, and emptying controls_ leaves no stale handles for Rescale.
    if (message == WM_NCDESTROY) {
        RemoveDialogKeys(hwnd);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->OnDestroy();
        self->hwnd_ = nullptr;
        self->controls_.clear();
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

void ShowMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT icon) {
    ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
}

} // namespace dr
