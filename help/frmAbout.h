// The About box: the program's icon, title, version and legal notice from its
// version resource, links to the product page and the support address, and a
// launcher for the system's information tool.
#pragma once

#include "common/Handle.h"
#include "common/Window.h"
#include "help/AboutBox.h"
#include "help/HyperText.h"

#include <windows.h>

#include <memory>
#include <string>

namespace dr {

class frmAbout : public Window {
  public:
    // Control ids; lblTitle, lblVersion and lblDescription are the ones
    // SetAboutInfo fills.
    static constexpr int picIcon = 100;
    static constexpr int lblTitle = kLblTitle;
    static constexpr int lblVersion = kLblVersion;
    static constexpr int lblDescription = kLblDescription;
    static constexpr int lblTechSupport = 104;
    static constexpr int lblWeb = 105;
    static constexpr int lblWebLink = 106;
    static constexpr int lblEmail = 107;
    static constexpr int lblEmailLink = 108;
    static constexpr int cmdOK = IDOK;
    static constexpr int cmdSysInfo = 110;

    frmAbout() = default;
    ~frmAbout() override;

    // Creates the About box hidden, centred on `owner`, and loads it.
    bool Create(HWND owner);

    // Starts the system information tool that the registry names, or says
    // that there is none.
    void StartSysInfo();
    // Reads a text value (a number value as "&h" and eight hex digits) of the
    // key `KeyName` under `KeyRoot`. False, with KeyVal empty, when the key or
    // the value is missing or the value is longer than 1024 characters; a
    // value of another type leaves KeyVal as it was and gives true. Throws
    // std::runtime_error for a value of size 0.
    bool GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef,
                     std::wstring& KeyVal);

    // The binders of the two link labels, made when first needed.
    std::unique_ptr<HyperText> WebHyperlink;
    std::unique_ptr<HyperText> EmailHyperlink;

  protected:
    void OnCreate() override; // Load
    void OnCommand(int id, int code, HWND control) override;
    void OnDpiChanged() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void PaintSeparator(HDC dc);
    // `layout`, widened to fit its text on one line, up to `maxRight` (twips).
    ControlLayout OneLine(ControlLayout layout, int maxRight) const;
    void ShowIcon();

    GdiObject titleFont_;
};

} // namespace dr
