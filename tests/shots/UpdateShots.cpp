// The two update dialogs, opened through the Help menu's "&Check For Update"
// with a local server on the test build's update host.
#include "cleanup/MainWindowIds.h"
#include "tests/shots/Shots.h"
#include "tests/support/HttpServer.h"

namespace {

using drtest::App;

HWND CheckForUpdate(App& app, const char* updateInfo, const wchar_t* caption) {
    // The server is needed only until the dialog shows: the check has then
    // read the whole file.
    drtest::HttpServer server(drtest::kUpdateHostPort);
    server.Serve(drtest::kUpdateInfoPath, updateInfo);
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(L"noauto nolog");
    HWND main = app.WaitForMainWindow();
    App::WaitUntilEnabled(main, dr::MainWindowId::cmdQuit);
    App::ChooseMenu(main, dr::MainWindowId::mnuCheckForUpdate);
    return app.WaitForWindow(caption);
}

const drtest::ShotList shots({
    {L"update-new-version",
     [](App& app) {
         return CheckForUpdate(app, "Dustraven,2.4.0,see the web site\r\n",
                               L"New Version Available");
     }},
    {L"update-version-is-current",
     [](App& app) {
         return CheckForUpdate(app, "Dustraven,2.3.2,current\r\n", L"Version Is Current");
     }},
});

} // namespace
