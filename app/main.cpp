// Entry point of Dustraven: the start-up procedure.
#include "app/frmIntro.h"
#include "cleanup/RunDriver.h"
#include "cleanup/frmDustraven.h"
#include "common/Events.h"
#include "settings/Settings.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>

namespace {

// The program's windows; they live as long as the program.
struct Windows {
    std::unique_ptr<dr::frmIntro> intro;
    std::unique_ptr<dr::frmDustraven> main;

    void ShowMain() {
        main = std::make_unique<dr::frmDustraven>(dr::ProgramRunGlobals());
        if (!main->Load()) {
            ::PostQuitMessage(1);
        }
    }

    void ShowIntro() {
        intro = std::make_unique<dr::frmIntro>([this] { ShowMain(); });
        if (!intro->Load()) {
            ::PostQuitMessage(1);
        }
    }
};

// Shows the introduction, or the main window at once when the settings file
// says the introduction is not wanted.
void StartUp(Windows& windows) {
    dr::IniFilePath = dr::DefaultIniFilePath();
    if (dr::FileExists(dr::IniFilePath)) {
        const std::wstring prompt =
            dr::ReadIniString(dr::IniFilePath, dr::ini::kMain, dr::ini::kOpeningPrompt);
        if (prompt != L"Y") {
            windows.ShowMain();
            return;
        }
    }
    windows.ShowIntro();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    Windows windows;
    StartUp(windows);
    return dr::RunMessageLoop();
}
