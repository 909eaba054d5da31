/*
 * Base for the two update dialogs: ShowModalOver creates the window from the stored caption and
 * twip size, lets the subclass fill its texts in Load, sets the default button and focus, then
 * runs the modal loop. SetPicture remembers the control and icon so that OnDpiChanged can load the
 * icon again at the new pixel size.
 */
#include "update/UpdateDialog.h"

namespace dr {

UpdateDialog::UpdateDialog(std::wstring caption, int widthTwips, int heightTwips, int defaultButton)
    : caption_(std::move(caption)), widthTwips_(widthTwips), heightTwips_(heightTwips),
      defaultButton_(defaultButton) {}

UpdateDialog::~UpdateDialog() {
    Destroy();
}

void UpdateDialog::ShowModalOver(HWND owner) {
    WindowLayout layout;
    layout.caption = caption_;
    layout.clientWidth = widthTwips_;
    layout.clientHeight = heightTwips_;
    // When creation fails nothing is shown and Load never runs.
    if (!Create(layout, owner)) {
        return;
    }
    Load();
    SetDefaultButton(defaultButton_);
    SetInitialFocus(defaultButton_);
    ShowModal(owner);
}

void UpdateDialog::SetPicture(int controlId, int resourceId) {
    pictureControl_ = controlId;
    pictureResource_ = resourceId;
    LoadPicture();
}

void UpdateDialog::LoadPicture() {
    const int size = Px(kShieldTwips);
    IconHandle picture(static_cast<HICON>(::LoadImageW(
        AppInstance(), MAKEINTRESOURCEW(pictureResource_), IMAGE_ICON, size, size, 0)));
    ::SendMessageW(Control(pictureControl_), STM_SETICON, reinterpret_cast<WPARAM>(picture.get()),
                   0);
    // The old picture goes only once the control shows the new one.
    picture_ = std::move(picture);
}

void UpdateDialog::OnDpiChanged() {
    // Until SetPicture runs there is no picture control to update.
    if (pictureControl_ != 0) {
        LoadPicture();
    }
}

LRESULT UpdateDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Escape arrives as a command with IDCANCEL; passing it to OnClose makes it close like the
        // title bar.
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
