// A small base for the program's fixed-size windows and modal dialogs. Sizes
// are given in twips (1440 to the inch) and scaled to the window's DPI here,
// and only here; controls get the system's dialog font.
#pragma once

#include "common/Handle.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace dr {

// The application title: the caption of the program's windows.
inline constexpr wchar_t kAppTitle[] = L"Dustraven";

// Twips to pixels at `dpi` (1440 twips = 1 inch = `dpi` pixels).
int TwipsToPixels(int twips, UINT dpi);

struct ControlLayout {
    int id = 0;
    const wchar_t* className = L"STATIC"; // STATIC, BUTTON, EDIT, ...
    std::wstring text;
    DWORD style = 0; // WS_CHILD | WS_VISIBLE are always added
    DWORD exStyle = 0;
    int left = 0, top = 0, width = 0, height = 0; // twips
};

struct WindowLayout {
    std::wstring caption;
    int clientWidth = 0, clientHeight = 0; // twips
    bool outerSize = false;                // the size is the whole window's, not the client area's
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = WS_EX_DLGMODALFRAME;
    HMENU menu = nullptr;
};

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    int Px(int twips) const { return TwipsToPixels(twips, dpi_); }
    int Twips(int pixels) const { return ::MulDiv(pixels, 1440, static_cast<int>(dpi_)); }
    // The size in pixels of one line of text in the dialog font.
    SIZE TextExtent(std::wstring_view text) const;

    // Creates the window hidden, centred on `owner` (the screen when null),
    // then calls OnCreate to add the controls.
    bool Create(const WindowLayout& layout, HWND owner);
    void Show(int how = SW_SHOW);
    // Shows the created window modally over `owner` and returns when it is gone.
    void ShowModal(HWND owner);
    // Closes and destroys the window (no further messages reach it).
    void Destroy();

    HWND AddControl(const ControlLayout& layout);
    HWND Control(int id) const { return ::GetDlgItem(hwnd_, id); }
    std::wstring ControlText(int id) const;
    void SetControlText(int id, const std::wstring& text);
    // Repaints one control at once, without waiting for the event pump.
    void RepaintControl(int id);
    // Repaints the whole window and its controls at once.
    void RepaintAll();

    void EnableControl(int id, bool enabled);
    bool IsControlEnabled(int id) const;
    void FocusControl(int id);
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    // Puts the caret of a text box after its last character and scrolls it there.
    void MoveCaretToEnd(int id);

    // The control that takes the focus when the window is first activated;
    // later activations give it back to the control that had it last.
    void SetInitialFocus(int id) { initialFocus_ = id; }
    // The button that Enter presses unless another button has the focus.
    void SetDefaultButton(int id) { defaultButton_ = id; }

    HFONT DialogFont() const { return static_cast<HFONT>(font_.get()); }

  protected:
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnCreate() {}
    virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
    // The title-bar close (and Alt+F4): destroys the window unless overridden.
    virtual void OnClose() { Destroy(); }
    virtual void OnDestroy() {}
    virtual void OnDpiChanged() {}

    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void MakeFont();
    void Rescale();

    struct Placed {
        HWND hwnd;
        ControlLayout layout;
    };
    void SaveFocus();
    bool RestoreFocus();

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    int initialFocus_ = 0;
    int defaultButton_ = 0;
    HWND lastFocus_ = nullptr;
    WindowLayout layout_;
    std::vector<Placed> controls_;
    GdiObject font_;
};

// A message box with an OK button only. `icon` is MB_ICONEXCLAMATION,
// MB_ICONSTOP or 0.
void ShowMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT icon);

// The program's instance and its icon (resource id 1), for window classes.
HINSTANCE AppInstance();
HICON AppIcon(int size);

} // namespace dr
