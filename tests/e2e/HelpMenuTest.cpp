// The Help menu of the real program: the ReadMe viewer, the About box, its
// links and the system information launcher.
#include "app/Version.h"
#include "BuildSettings.h"
#include "cleanup/MainWindowIds.h"
#include "help/HelpResources.h"
#include "help/frmAbout.h"
#include "tests/support/Driver.h"
#include "tests/support/HelpMessageBox.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/HelpRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <chrono>
#include <optional>
#include <thread>

using dr::frmAbout;
using drtest::App;
using drtest::MessageBoxCatcher;
namespace mainwin = dr::MainWindowId;

namespace {

// The program at the end of a run that keeps its window open.
HWND StartAndFinishRun(App& app) {
    // The ini is written before Start so the settings are already in place when the program
    // launches.
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(L"noauto nolog");
    HWND main = app.WaitForMainWindow();
    // Callers send menu choices only after this wait, so those choices reach a main window whose
    // run has finished rather than one still working.
    App::WaitUntilEnabled(main, mainwin::cmdQuit);
    return main;
}

void Quit(App& app, HWND main) {
    // The exit is checked with EXPECT rather than ASSERT, so a program that fails to exit is
    // reported while the rest of the test still runs.
    App::CloseByTitleBar(main);
    EXPECT_TRUE(app.WaitForExit());
}

HWND OpenAboutBox(const App& app, HWND main) {
    App::ChooseMenu(main, mainwin::mnuAbout);
    // The About box is found by its caption together with the id of its OK button, and the handle
    // is returned once such a window exists.
    return app.WaitForWindow(L"About Dustraven", frmAbout::cmdOK);
}

// --- ReadMe file -------------------------------------------------------------

TEST(HelpMenuReadMe, WithoutTheFileTheFullPathIsNamed) {
    App app;
    HWND main = StartAndFinishRun(app);
    // The catcher is created before the menu choice, so a box that appears at once is already
    // being watched for.
    MessageBoxCatcher catcher(L"Oops", app.ProcessId());
    App::ChooseMenu(main, mainwin::mnuReadMeFile);
    const auto box = catcher.Wait();
    ASSERT_TRUE(box);
    // The expected text contains the program's own folder, so a folder C:\x gives "Could not
    // locate file C:\x\readme.txt".
    EXPECT_EQ(box->text, L"Could not locate file " + app.AppFolder() + L"\\readme.txt");
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_NE(box->icon, nullptr);
    Quit(app, main);
}

// The command line another process was started with, read from its memory.
std::wstring CommandLineOf(HANDLE process) {
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    // NtQueryInformationProcess is looked up at run time in ntdll.dll. A null result is caught by
    // the check below.
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    // Each step leads to the next: the basic information gives the other process's PEB address,
    // the PEB gives its parameters block, and that block holds the command line's length and
    // buffer address. A nonzero status or any failed read returns an empty string.
    if (query == nullptr ||
        query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0 ||
        !::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), nullptr) ||
        !::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof(parameters),
                             nullptr)) {
        return {};
    }
    // Length counts bytes and has no terminator, so 40 bytes make a string of 20 wide characters.
    std::wstring commandLine(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    ::ReadProcessMemory(process, parameters.CommandLine.Buffer, commandLine.data(),
                        parameters.CommandLine.Length, nullptr);
    return commandLine;
}

std::vector<std::wstring> Arguments(const std::wstring& commandLine) {
    int count = 0;
    // The split follows the shell's quoting rules, so a quoted path with blanks stays one
    // argument. The whole array is a single allocation, freed by the one LocalFree.
    LPWSTR* arguments = ::CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> result(arguments, arguments + count);
    ::LocalFree(arguments);
    return result;
}

// A window of another program whose caption holds `part`; closed (and its
// program ended) when the object goes, whatever the test found.
class ForeignWindow {
  public:
    // Every 20 ms for up to 10 seconds, all top-level windows are enumerated. On a match, the
    // owning process is opened with the rights CommandLineOf and the destructor need. If nothing
    // matches, both handles stay null and the destructor does nothing.
    ForeignWindow(std::wstring part, DWORD exceptProcess)
        : part_(std::move(part)), except_(exceptProcess) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window_ == nullptr && std::chrono::steady_clock::now() < end) {
            ::EnumWindows(&ForeignWindow::Match, reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (window_ != nullptr) {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(window_, &processId);
            process_ = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ |
                                         PROCESS_TERMINATE | SYNCHRONIZE,
                                     FALSE, processId);
        }
    }
    // WM_CLOSE is posted first and the process gets 5 seconds to end on its own. Only then is it
    // terminated, and the handle is closed in either case.
    ~ForeignWindow() {
        if (window_ != nullptr) {
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        if (process_ != nullptr) {
            if (::WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) {
                ::TerminateProcess(process_, 1);
                ::WaitForSingleObject(process_, 5000);
            }
            ::CloseHandle(process_);
        }
    }
    // Copying is deleted because two copies would each close and terminate the same window and
    // process.
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    HWND window() const { return window_; }
    HANDLE process() const { return process_; }
    std::wstring Caption() const { return App::Caption(window_); }
    // The text of its first edit control.
    std::wstring EditText() const {
        // Passing null as the child to start after returns the first direct child of class Edit.
        // If there is none, the result is the empty string.
        HWND edit = ::FindWindowExW(window_, nullptr, L"Edit", nullptr);
        return edit == nullptr ? L"" : App::Text(edit, 0);
    }

  private:
    // The callback returns FALSE on the first match, which stops EnumWindows. Returning TRUE lets
    // the enumeration go on to the next window.
    static BOOL CALLBACK Match(HWND window, LPARAM data) {
        auto* self = reinterpret_cast<ForeignWindow*>(data);
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        // Windows of the excluded process and of the test process itself are skipped, so only a
        // visible window of some other program can match.
        if (processId != self->except_ && processId != ::GetCurrentProcessId() &&
            ::IsWindowVisible(window) &&
            App::Caption(window).find(self->part_) != std::wstring::npos) {
            self->window_ = window;
            return FALSE;
        }
        return TRUE;
    }

    std::wstring part_;
    DWORD except_;
    HWND window_ = nullptr;
    HANDLE process_ = nullptr;
};

// Text files open in Notepad, as on Windows. (The test prefix is made without
// Wine's HTML engine, which is what registers the ".txt" type there.)
class TextFilesOpenInNotepad {
  public:
    // If .txt already has a class key, nothing is added. added_ then stays empty, so this object
    // owns a key only when it created one.
    TextFilesOpenInNotepad() {
        HKEY existing = nullptr;
        if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, KEY_READ, &existing) == ERROR_SUCCESS) {
            ::RegCloseKey(existing);
            return;
        }
        // The key is made under HKLM Software\Classes, which HKEY_CLASSES_ROOT includes in its
        // view.
        added_.emplace(L"Software\\Classes\\.txt", HKEY_LOCAL_MACHINE);
        added_->SetText(L"", L"", L"txtfile");
    }

  private:
    std::optional<drtest::ScopedKey> added_;
};

// While it lives, the test program's own temporary folder is `folder`, so that
// a driver's sandbox, and the program in it, lie in a folder with blanks.
class OwnTempFolder {
  public:
    explicit OwnTempFolder(const std::wstring& folder) {
        drtest::MakeDirs(folder);
        // Both variables are replaced because GetTempPath reads TMP first and falls back to TEMP.
        // Each old value is saved before it is overwritten.
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            wchar_t value[MAX_PATH] = {};
            ::GetEnvironmentVariableW(name, value, MAX_PATH);
            saved_.emplace_back(name, value);
            ::SetEnvironmentVariableW(name, folder.c_str());
        }
    }
    ~OwnTempFolder() {
        for (const auto& [name, value] : saved_) {
            ::SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
    }

  private:
    std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

TEST(HelpMenuReadMe, TheReadMeOpensInTheAssociatedViewerAsOneQuotedArgument) {
    TextFilesOpenInNotepad notepad;
    drtest::TempDir outer;
    std::optional<App> made;
    {
        // The App is built inside this scope, so its sandbox lands under the folder with blanks.
        // The scope closes before the program starts, so the environment is back to normal by
        // then.
        OwnTempFolder blanks(outer / L"Program Files with blanks");
        made.emplace(true);
    }
    App& app = *made;
    const std::wstring readme = app.AppFolder() + L"\\readme.txt";
    // Without a blank in the path, the quoting of the argument would not be tested at all.
    ASSERT_NE(readme.find(L' '), std::wstring::npos);

    HWND main = StartAndFinishRun(app);
    // This catcher is not waited on. It only lets the test check at the end that no "Oops" box
    // came up.
    MessageBoxCatcher catcher(L"Oops", app.ProcessId());
    App::ChooseMenu(main, mainwin::mnuReadMeFile);
    // The viewer is found by the file name in its caption. Windows of the program under test are
    // excluded.
    ForeignWindow viewer(L"readme.txt", app.ProcessId());
    ASSERT_NE(viewer.window(), nullptr) << "no viewer window came up";

    const auto arguments = Arguments(CommandLineOf(viewer.process()));
    // Exactly two arguments means the path stayed whole. Unquoted, "...\Program Files with
    // blanks\..." would split into several pieces.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(_wcsicmp(arguments[0].c_str(), L"C:\\windows\\system32\\notepad.exe"), 0)
        << arguments[0];
    EXPECT_EQ(arguments[1], readme);
    // The viewer shows the ReadMe itself.
    const std::string content = drtest::ReadFile(readme);
    // The file's bytes are widened one by one, which gives the right text only for single-byte
    // content such as ASCII.
    EXPECT_EQ(viewer.EditText(), std::wstring(content.begin(), content.end()));
    EXPECT_TRUE(catcher.Caught().empty());
    Quit(app, main);
}

// --- About box -----------------------------------------------------------------

TEST(HelpMenuAbout, TheAboutBoxShowsTheProgramsVersionInformationAndLinks) {
    App app;
    HWND main = StartAndFinishRun(app);
    HWND about = OpenAboutBox(app, main);

    // The leading L"" makes the concatenated macro strings wide even if the macros are narrow
    // literals.
    EXPECT_EQ(App::Text(about, frmAbout::lblTitle), L"" DR_PRODUCT_NAME L" - " DR_FILE_DESCRIPTION);
    EXPECT_EQ(App::Text(about, frmAbout::lblVersion), L"Version 2.3 build 002");
    EXPECT_EQ(App::Text(about, frmAbout::lblDescription),
              L"" DR_COMPANY_NAME L"\r\n\r\n" DR_LEGAL_COPYRIGHT);
    EXPECT_EQ(App::Text(about, frmAbout::lblWebLink), DR_PRODUCT_WEB_ADDRESS);
    EXPECT_EQ(App::Text(about, frmAbout::lblEmailLink), DR_SUPPORT_EMAIL);
    EXPECT_EQ(App::Text(about, frmAbout::cmdSysInfo), L"&System Info...");

    // Modal over the main window, and not a window of the taskbar.
    EXPECT_EQ(::GetWindow(about, GW_OWNER), main);
    // The main window is disabled while the box is open and enabled again once it closes, which is
    // how modality shows here.
    EXPECT_FALSE(::IsWindowEnabled(main));
    // WS_EX_APPWINDOW would give the box its own taskbar button.
    EXPECT_EQ(::GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

    App::Key(about, frmAbout::cmdOK, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(about));
    EXPECT_TRUE(::IsWindowEnabled(main));

    // Enter closes a second opening too.
    about = OpenAboutBox(app, main);
    App::Key(about, frmAbout::cmdOK, VK_RETURN);
    EXPECT_FALSE(::IsWindow(about));
    Quit(app, main);
}

TEST(HelpMenuAbout, TheLinksPointerIsAHandWithItsHotSpotOnTheFingerTip) {
    App app;
    // The executable is loaded as resource data only, so none of its code runs. This lets the test
    // read the cursor without starting the program.
    HMODULE program = ::LoadLibraryExW(app.ExePath().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    HCURSOR hand = static_cast<HCURSOR>(
        ::LoadImageW(program, MAKEINTRESOURCEW(IDC_HAND_POINTER), IMAGE_CURSOR, 0, 0, 0));
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    // fIcon is false for a cursor.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 12u);
    EXPECT_EQ(info.yHotspot, 9u);
    // A monochrome cursor has no colour bitmap, so hbmMask is the only bitmap that needs deleting.
    EXPECT_EQ(info.hbmColor, nullptr) << "monochrome";
    BITMAP mask{};
    ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64); // the AND and XOR halves of a monochrome cursor
    ::DeleteObject(info.hbmMask);
    ::DestroyCursor(hand);
    ::FreeLibrary(program);
}

// The colours the screen shows inside a window of another program.
bool ScreenShows(HWND window, COLORREF color) {
    // The window rectangle is in screen coordinates. The pixels copied are whatever the screen
    // shows there, including any window lying on top.
    RECT area;
    ::GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    bool found = false;
    for (int y = 0; y < height && !found; ++y) {
        for (int x = 0; x < width && !found; ++x) {
            // The copy is scanned pixel by pixel with GetPixel and the scan stops at the first
            // exact match. At worst this costs width times height calls.
            found = ::GetPixel(dc, x, y) == color;
        }
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return found;
}

TEST(HelpMenuAbout, ALinkClickOpensItsAddressThroughTheSystemAndTurnsRed) {
    const struct {
        int label;
        const wchar_t* arrived;
    } cases[] = {
        // Wine's shell takes a "www." host without a scheme as a web address.
        {frmAbout::lblWebLink, L"http://" DR_PRODUCT_WEB_ADDRESS},
        {frmAbout::lblEmailLink, L"mailto:" DR_SUPPORT_EMAIL},
    };
    App app;
    HWND main = StartAndFinishRun(app);
    // A fresh About box is opened for each link, so the red check never sees a colour left over
    // from the other link's click.
    for (const auto& c : cases) {
        HWND about = OpenAboutBox(app, main);
        HWND label = ::GetDlgItem(about, c.label);
        // The box is settled before the capture, so its painting has finished.
        App::Settle(about);
        EXPECT_TRUE(ScreenShows(label, RGB(0, 0, 255)));
        EXPECT_FALSE(ScreenShows(label, RGB(255, 0, 0)));

        // The recorder and the catcher are created before the click, so an early result is still
        // seen.
        drtest::BrowserRecorder browser;
        MessageBoxCatcher catcher(L"Error", app.ProcessId());
        App::ClickInto(about, c.label);
        // Comparing with an optional means that nothing arriving fails the check, rather than
        // matching an empty string.
        EXPECT_EQ(browser.Wait(), std::optional<std::wstring>(c.arrived));
        App::Settle(about);
        EXPECT_TRUE(ScreenShows(label, RGB(255, 0, 0)));
        EXPECT_TRUE(catcher.Caught().empty());
        App::Key(about, frmAbout::cmdOK, VK_ESCAPE);
    }
    Quit(app, main);
}

// --- System information --------------------------------------------------------

// A value of the machine's registry set with reg.exe for one test; the value
// there before is put back afterwards.
class MachineValue {
  public:
    // before_ is declared after key_ and name_, so Read() already sees both when the initializer
    // runs. With no value given, a delete is run only if a value existed. The final check confirms
    // the registry now holds the requested value.
    MachineValue(std::wstring key, std::wstring name, const std::optional<std::wstring>& value)
        : key_(std::move(key)), name_(std::move(name)), before_(Read()) {
        if (value) {
            // reg add without /t writes REG_SZ. /f stops reg from asking before it overwrites.
            EXPECT_EQ(drtest::RunReg(L"add \"HKLM\\" + key_ + L"\" /v " + name_ + L" /d \"" +
                                     *value + L"\" /f"),
                      0);
        } else if (before_) {
            EXPECT_EQ(drtest::RunReg(L"delete \"HKLM\\" + key_ + L"\" /v " + name_ + L" /f"), 0);
        }
        EXPECT_EQ(Read(), value);
    }
    // A previous value is written back as REG_SZ. Otherwise the value is deleted, and the result
    // of that delete is ignored.
    ~MachineValue() {
        if (before_) {
            ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), REG_SZ,
                              before_->c_str(),
                              static_cast<DWORD>((before_->size() + 1) * sizeof(wchar_t)));
        } else {
            drtest::RunReg(L"delete \"HKLM\\" + key_ + L"\" /v " + name_ + L" /f");
        }
    }
    MachineValue(const MachineValue&) = delete;
    MachineValue& operator=(const MachineValue&) = delete;

  private:
    // RRF_RT_REG_SZ accepts only REG_SZ data, and size is in bytes. Values of another type, or
    // longer than 1023 characters, read as absent.
    std::optional<std::wstring> Read() const {
        wchar_t buffer[1024] = {};
        DWORD size = sizeof(buffer);
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), RRF_RT_REG_SZ, nullptr,
                           buffer, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(buffer);
    }

    std::wstring key_;
    std::wstring name_;
    std::optional<std::wstring> before_;
};

constexpr wchar_t kPathKey[] = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr wchar_t kFolderKey[] = L"SOFTWARE\\Microsoft\\Shared Tools Location";

TEST(HelpMenuSysInfo, TheToolNamedByTheRegistryIsStarted) {
    drtest::TempDir dir;
    const std::wstring tool = drtest::MakeRecorder(dir / L"MS Info", L"msinfo32.exe");
    // The recorder lives in a folder with a blank, and PATH names it directly.
    MachineValue path(kPathKey, L"PATH", tool);
    // The folder value is removed, so only PATH can lead to the tool.
    MachineValue folder(kFolderKey, L"MSINFO", std::nullopt);

    App app;
    HWND main = StartAndFinishRun(app);
    HWND about = OpenAboutBox(app, main);
    MessageBoxCatcher catcher(L"Dustraven", app.ProcessId());
    App::Click(about, frmAbout::cmdSysInfo);
    const auto arguments = drtest::WaitForRecord(tool);
    ASSERT_TRUE(arguments) << "the tool was not started";
    // The first recorded argument is the tool's path, compared without regard to case.
    EXPECT_EQ(_wcsicmp((*arguments)[0].c_str(), tool.c_str()), 0) << (*arguments)[0];
    EXPECT_TRUE(catcher.Caught().empty());
    App::Key(about, frmAbout::cmdOK, VK_ESCAPE);
    Quit(app, main);
}

TEST(HelpMenuSysInfo, WithoutARegistryEntryTheToolIsUnavailable) {
    // With both values absent, no registry entry can lead to the tool.
    MachineValue path(kPathKey, L"PATH", std::nullopt);
    MachineValue folder(kFolderKey, L"MSINFO", std::nullopt);

    App app;
    HWND main = StartAndFinishRun(app);
    HWND about = OpenAboutBox(app, main);
    MessageBoxCatcher catcher(L"Dustraven", app.ProcessId());
    App::Click(about, frmAbout::cmdSysInfo);
    const auto box = catcher.Wait();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, L"System Information Is Unavailable At This Time");
    // The box has no icon, and it is owned by the About box rather than by the main window.
    EXPECT_EQ(box->icon, nullptr);
    EXPECT_EQ(box->owner, about);
    App::Settle(about);
    EXPECT_TRUE(::IsWindow(about)) << "the About box stays open";
    App::Key(about, frmAbout::cmdOK, VK_ESCAPE);
    Quit(app, main);
}

} // namespace
