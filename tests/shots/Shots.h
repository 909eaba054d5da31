// The windows that scripts/screenshots.sh takes pictures of. Each shot opens
// one window of the real program through its user interface, with the test
// driver, and returns it. A file of shots registers them at start-up:
//
//     static drtest::ShotList aboutShots({
//         {L"about", [](drtest::App& app) {
//              app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
//              app.Start(L"noauto nolog");
//              HWND main = app.WaitForMainWindow();
//              drtest::App::WaitUntilEnabled(main, dr::MainWindowId::cmdQuit);
//              drtest::App::ChooseMenu(main, dr::MainWindowId::mnuAbout);
//              return app.WaitForWindow(L"About Dustraven");
//          }},
//     });
//
// The picture is taken of the returned window's rectangle, frame included,
// while the program keeps running; it is ended afterwards.
#pragma once

#include "tests/support/Driver.h"

#include <functional>
#include <string>
#include <vector>

namespace drtest {

struct Shot {
    std::wstring name; // the picture's file name, without the DPI and ".png"
    std::function<HWND(App&)> open;
    bool withReadme = false; // readme.txt beside the program
};

struct ShotList {
    explicit ShotList(std::vector<Shot> shots);
};

// Every registered shot, sorted by name.
std::vector<Shot> AllShots();

} // namespace drtest
