// Drives the real Dustraven.exe from outside, as a user would: the program is
// copied into a fresh folder of its own, started there with a chosen command
// line and environment, and its windows are found, read, clicked and closed
// through window messages.
//
//     drtest::App app;                          // a sandbox with the program in it
//     app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
//     app.Start(L"nowait");                     // arguments as typed
//     HWND main = app.WaitForMainWindow();
//     app.WaitUntilEnabled(main, dr::MainWindowId::cmdQuit);  // the run has reached its end
//     std::wstring results = app.Text(main, dr::MainWindowId::txtResults);
//     app.CloseByTitleBar(main);
//     ASSERT_TRUE(app.WaitForExit());
//     std::string log = app.Log();
//
// The environment of the program is a sandbox too: unless a test says
// otherwise, USERPROFILE is <sandbox>\Users\tester (made empty), USERNAME is
// "tester", and TEMP and TMP are that profile's AppData\Local\Temp. A run
// therefore never cleans a folder outside the test's own folder.
//
// Failures (a window that never comes, a program that does not start) throw
// std::runtime_error, which GoogleTest reports with its message. A program
// still running when the App goes is killed, so a test never hangs.
#pragma once

#include "tests/support/TempDir.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drtest {

// Variables of the program's environment that a test sets or removes; the
// rest comes from the test program's own environment. Unless set or removed
// here, USERPROFILE, USERNAME, TEMP and TMP get the sandbox values above.
//
//     app.Start(L"nowait", drtest::Environment().Set(L"TEMP", dir / L"t").Remove(L"TMP"));
class Environment {
  public:
    Environment& Set(std::wstring name, std::wstring value);
    Environment& Remove(std::wstring name);
    // The value for `name` (compared without regard to case): nullopt when the
    // test did not mention it; a nullopt inside when it is to be removed.
    std::optional<std::optional<std::wstring>> Find(std::wstring_view name) const;
    const std::vector<std::pair<std::wstring, std::optional<std::wstring>>>& Entries() const {
        return entries_;
    }

  private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> entries_;
};

class App {
  public:
    // Makes the sandbox and copies Dustraven.exe (and readme.txt when
    // `withReadme`) from beside the test program into <sandbox>\app.
    explicit App(bool withReadme = false);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Folders and files of the sandbox.
    const TempDir& sandbox() const { return dir_; }
    std::wstring AppFolder() const { return dir_ / L"app"; }
    std::wstring ExePath() const { return AppFolder() + L"\\Dustraven.exe"; }
    std::wstring IniPath() const { return AppFolder() + L"\\Dustraven.ini"; }
    std::wstring LogPath() const { return AppFolder() + L"\\Dustraven.log"; }
    // The default environment: the Users folder, the profile and its Temp.
    std::wstring UsersFolder() const { return dir_ / L"Users"; }
    std::wstring ProfileFolder() const { return UsersFolder() + L"\\tester"; }
    std::wstring ProfileTemp() const { return ProfileFolder() + L"\\AppData\\Local\\Temp"; }

    // Writes Dustraven.ini beside the program (bytes as given).
    void WriteIni(std::string_view content) const;
    std::string Ini() const { return ReadFile(IniPath()); }
    bool IniExists() const { return Exists(IniPath()); }
    // The log beside the program; "" when there is none.
    std::string Log() const { return ReadFile(LogPath()); }
    bool LogExists() const { return Exists(LogPath()); }

    // Starts the program with these arguments (what a user types after the
    // program's name) and environment. Throws when it cannot be started.
    void Start(std::wstring_view arguments = L"", const Environment& environment = {});
    DWORD ProcessId() const { return processId_; }
    bool IsRunning() const;
    // Waits for the program to end; kills it and returns false after `ms`.
    bool WaitForExit(DWORD ms = 15000);
    // The exit code once the program has ended.
    DWORD ExitCode() const;

    // The visible top-level window of the program with this caption that has
    // a control with `controlId` (0: any). Throws after `ms`.
    HWND WaitForWindow(std::wstring_view caption, int controlId = 0, DWORD ms = 10000) const;
    // Returns null at once when there is no such window.
    HWND FindTopWindow(std::wstring_view caption, int controlId = 0) const;
    HWND WaitForMainWindow(DWORD ms = 10000) const;
    HWND WaitForIntro(DWORD ms = 10000) const;

    // Reading. These wait for the program to handle them (it handles window
    // messages only at certain points of a run); they throw after `ms`.
    static std::wstring Text(HWND window, int controlId, DWORD ms = 10000);
    static std::wstring Caption(HWND window);
    static bool IsChecked(HWND window, int controlId, DWORD ms = 10000);
    static bool IsEnabled(HWND window, int controlId);
    // Waits until the control is enabled (for example Quit at the end of a run).
    static void WaitUntilEnabled(HWND window, int controlId, DWORD ms = 15000);
    // Waits until the control's text contains `part`.
    static void WaitForText(HWND window, int controlId, std::wstring_view part, DWORD ms = 15000);

    // Acting. Each posts its messages as the system would for the user's
    // action and returns once the program has handled them.
    static void Click(HWND window, int buttonId);
    static void SetCheck(HWND window, int checkBoxId, bool checked);
    static void ChooseMenu(HWND window, int menuId);
    // A left click at a point of the window's client area (controlId 0) or of
    // one of its controls (its middle).
    static void ClickInto(HWND window, int controlId = 0);
    // Keys typed into a control: each character as the keyboard would send it,
    // and virtual keys (VK_DELETE, VK_BACK...) through Key().
    static void Type(HWND window, int controlId, std::wstring_view characters);
    static void Key(HWND window, int controlId, UINT virtualKey);
    // The title bar's close button.
    static void CloseByTitleBar(HWND window);
    // Waits until the program has handled everything posted to `window` so far.
    static void Settle(HWND window, int rounds = 4);

  private:
    TempDir dir_;
    PROCESS_INFORMATION process_{};
    DWORD processId_ = 0;
};

// The folder of the running test program (where Dustraven.exe was built).
std::wstring TestProgramFolder();

} // namespace drtest
