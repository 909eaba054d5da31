#include "update/UpdateDialog.h"

namespace dr {

UpdateDialog::UpdateDialog(std::wstring caption, int widthTwips, int heightTwips, int defaultButton)
    : caption_(std::move(caption)), widthTwips_(widthTwips), heightTwips_(heightTwips),
      defaultButton_(defaultButton) {}

void UpdateDialog::ShowModalOver(HWND owner) {
    WindowSpec spec;
    spec.caption = caption_;
    spec.clientWidth = widthTwips_;
    spec.clientHeight = heightTwips_;
    if (!Create(spec, owner)) {
        return;
    }
    Load();
    lastFocus_ = Control(defaultButton_);
    ShowModal(owner);
}

void UpdateDialog::SetPicture(int controlId, int resourceId) {
    pictureControl_ = controlId;
    pictureResource_ = resourceId;
    LoadPicture();
}

void UpdateDialog::LoadPicture() {
    const int size = Px(kShieldTwips);
    picture_.reset(static_cast<HICON>(::LoadImageW(
        AppInstance(), MAKEINTRESOURCEW(pictureResource_), IMAGE_ICON, size, size, 0)));
    ::SendMessageW(Control(pictureControl_), STM_SETICON, reinterpret_cast<WPARAM>(picture_.get()),
                   0);
}

void UpdateDialog::OnDpiChanged() {
    if (pictureControl_ != 0) {
        LoadPicture();
    }
}

LRESULT UpdateDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The focus goes back to the control that had it, not to the frame.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(hwnd(), focus)) {
                lastFocus_ = focus;
            }
        } else if (lastFocus_ != nullptr && ::IsWindow(lastFocus_)) {
            ::SetFocus(lastFocus_);
        }
        return 0;
    case DM_GETDEFID: {
        // Enter clicks the focused push button, else the default one.
        int id = defaultButton_;
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(hwnd(), focus) &&
            (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) &
             (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            id = ::GetDlgCtrlID(focus);
        }
        return MAKELRESULT(id, DC_HASDEFID);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            OnClose(); // Escape
            return 0;
        }
        break;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

} // namespace dr
