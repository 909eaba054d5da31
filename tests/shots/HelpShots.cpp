// The About box.
#include "cleanup/MainWindowIds.h"
#include "help/frmAbout.h"
#include "tests/shots/Shots.h"

namespace {

using drtest::App;

// Registers one shot: after a run with no log has enabled Quit, the About box is opened from the
// Help menu and its window is handed back to be pictured.
const drtest::ShotList shots({
    {L"about",
     [](App& app) {
         app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
         app.Start(L"noauto nolog");
         HWND main = app.WaitForMainWindow();
         App::WaitUntilEnabled(main, dr::MainWindowId::cmdQuit);
         App::ChooseMenu(main, dr::MainWindowId::mnuAbout);
         return app.WaitForWindow(L"About Dustraven", dr::frmAbout::cmdOK);
     }},
});

} // namespace
