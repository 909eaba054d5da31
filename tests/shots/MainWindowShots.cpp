// The introduction and the main window.
#include "app/IntroIds.h"
#include "cleanup/MainWindowIds.h"
#include "tests/shots/Shots.h"

namespace {

using drtest::App;
namespace ids = dr::MainWindowId;

// A profile with something to delete, so that the results box has counts.
void SomethingToClean(const App& app) {
    // Two files, one in a subfolder, of 123456 and 4096 bytes give the results box non-zero
    // counts.
    drtest::WriteFile(app.ProfileTemp() + L"\\setup.tmp", 123456);
    drtest::WriteFile(app.ProfileTemp() + L"\\old\\cache.dat", 4096);
}

// Three shots: the introduction with no settings file, the main window while its countdown message
// shows, and the main window left open by noauto after its run.
const drtest::ShotList shots({
    {L"intro",
     [](App& app) {
         app.Start();
         return app.WaitForIntro();
     }},
    {L"main-countdown",
     [](App& app) {
         app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
         SomethingToClean(app);
         app.Start(L"nolog");
         HWND window = app.WaitForMainWindow();
         // Waits only for the message's start, since the number of seconds left changes as the
         // countdown runs.
         App::WaitForText(window, ids::txtStatusMsg, L"Window will close in");
         return window;
     }},
    {L"main-open",
     [](App& app) {
         app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
         SomethingToClean(app);
         app.Start(L"noauto nolog");
         HWND window = app.WaitForMainWindow();
         App::WaitUntilEnabled(window, ids::cmdQuit);
         return window;
     }},
});

} // namespace
