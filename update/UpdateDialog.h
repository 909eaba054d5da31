// What the two update dialogs share: a modal dialog on the program's window
// base that starts with the focus on its default button, answers Escape like
// its title-bar close, and shows a picture from the program's icons at the
// size its twips give.
#pragma once

#include "common/Handle.h"
#include "common/Window.h"

#include <string>

namespace dr {

class UpdateDialog : public Window {
  public:
    // A dialog still open (the program was asked to quit while it showed)
    // is closed here, before its picture goes.
    ~UpdateDialog() override;

    // Loads the dialog over `owner` (centred on it; the screen when null) and
    // returns once it is closed.
    void ShowModalOver(HWND owner);

  protected:
    UpdateDialog(std::wstring caption, int widthTwips, int heightTwips, int defaultButton);

    // Fills the texts that depend on the data; called before the dialog shows.
    virtual void Load() = 0;

    void SetPicture(int controlId, int resourceId);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDpiChanged() override;

  private:
    void LoadPicture();

    std::wstring caption_;
    int widthTwips_;
    int heightTwips_;
    int defaultButton_;
    int pictureControl_ = 0;
    int pictureResource_ = 0;
    IconHandle picture_;
};

// Twips of a picture control in both dialogs.
inline constexpr int kShieldTwips = 855;

} // namespace dr
