// Turns a text label (a STATIC control with SS_NOTIFY) into a link: the label
// is drawn underlined in the link colour, and a click hands its caption to the
// system's open-document service, as an e-mail address when it holds an "@".
// After a successful open the label takes the visited colour.
#pragma once

#include "common/Handle.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dr {

class HyperText {
  public:
    // Resets the application-wide mouse pointer to the default.
    HyperText();
    ~HyperText();
    HyperText(const HyperText&) = delete;
    HyperText& operator=(const HyperText&) = delete;

    // Taken at the next CreateHyper.
    COLORREF LinkColor = RGB(0, 0, 255);
    // Taken at the next successful click.
    COLORREF VisitedColor = RGB(255, 0, 0);

    // Binds this object to `label`: underlines it and colours it with
    // LinkColor. A label bound before keeps its look but its clicks are no
    // longer handled.
    void CreateHyper(HWND label);

    // Opens a target through the system: the shell's code, above 32 on
    // success. ShellExecute with the system's default verb unless replaced.
    std::function<INT_PTR(const std::wstring& target)> Open;

  private:
    // A label this object has given the link look.
    struct Look {
        HWND label;
        HWND parent;
        COLORREF color;
        HFONT original; // the label's font before, given back on release
        GdiObject font; // the underlined copy the label shows
    };

    void OnClick();
    void OnMouseMove();
    Look* FindLook(HWND label);
    void Forget(HWND window);

    static LRESULT CALLBACK LabelProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND mlblTarget = nullptr;
    std::vector<Look> looks_;
    std::vector<HWND> parents_; // windows whose messages about the labels come here
};

} // namespace dr
