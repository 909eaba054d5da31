// Entry point of Dustraven.
#include "common/Events.h"
#include "common/Window.h"
#include "settings/Settings.h"

#include <windows.h>
#include <commctrl.h>

namespace {

// Shown until the real windows exist.
class PlaceholderWindow : public dr::Window {
  protected:
    void OnCreate() override {
        AddControl({1, L"STATIC", L"Dustraven", SS_CENTER, 0, 360, 360, 4275, 375});
    }
    void OnDestroy() override { ::PostQuitMessage(0); }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    dr::IniFilePath = dr::DefaultIniFilePath();
    PlaceholderWindow window;
    dr::WindowSpec spec;
    spec.caption = L"Dustraven";
    spec.clientWidth = 4995;
    spec.clientHeight = 1095;
    if (!window.Create(spec, nullptr)) {
        return 1;
    }
    window.Show();
    return dr::RunMessageLoop();
}
