// The main window and the start of the run, on the real program.
#include "cleanup/MainWindowIds.h"
#include "cleanup/RunDriver.h"
#include "tests/support/Driver.h"

#include <gtest/gtest.h>

#include <ostream>

using drtest::App;
namespace ids = dr::MainWindowId;

namespace {

// Settings text that turns the opening prompt off, so the program starts straight into the main
// window; every main-window test writes it before Start.
constexpr char kNoIntro[] = "[Main]\r\nOpeningPrompt=N\r\n";

// The program's own ANSI text (the test prefix's code page is 1252).
std::string Ansi(std::wstring_view text) {
    // Keeps only the low byte of each character, so a character comes out right only when its byte
    // in that code page equals its low byte; for example L'é' (U+00E9) becomes byte 0xE9.
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c);
    }
    return out;
}

// With no CRLF in the text, find returns npos and substr keeps the whole text; an empty text gives
// an empty line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Uses the user's default locale short date, so the expected text follows the machine's regional
// settings; if the call fails, the zero-filled buffer yields an empty string.
std::string Date(const SYSTEMTIME& at) {
    wchar_t text[128] = L"";
    ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &at, nullptr, text, 128, nullptr);
    return Ansi(text);
}

// Flags 0 applies the locale's default time format with nothing trimmed; as with Date, a failed
// call leaves the result empty.
std::string Time(const SYSTEMTIME& at) {
    wchar_t text[128] = L"";
    ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &at, nullptr, text, 128);
    return Ansi(text);
}

// Local time, which Date and Time format as given, so the before and after readings bracket the
// banner's moment on the same clock.
SYSTEMTIME Now() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}

// Every "<date> <time>" the system can write for a moment from `from` to `to`.
std::vector<std::string> MomentsBetween(const SYSTEMTIME& from, const SYSTEMTIME& to) {
    // FILETIME counts 100-nanosecond ticks, so stepping through it carries seconds into minutes,
    // hours and days without any arithmetic on the calendar fields.
    FILETIME start;
    FILETIME end;
    ::SystemTimeToFileTime(&from, &start);
    ::SystemTimeToFileTime(&to, &end);
    // ULARGE_INTEGER joins the two 32-bit halves into one 64-bit count that can be added to and
    // compared.
    ULARGE_INTEGER at{{start.dwLowDateTime, start.dwHighDateTime}};
    const ULARGE_INTEGER last{{end.dwLowDateTime, end.dwHighDateTime}};
    std::vector<std::string> moments;
    for (;; at.QuadPart += 10'000'000) { // one second
        // The step is clamped to `to`, so the end moment is always included even when the span is
        // not a whole number of seconds; e.g. 12:00:00.700 to 12:00:02.100 gives 00.700, 01.700
        // and 02.100.
        const ULONGLONG now = std::min(at.QuadPart, last.QuadPart);
        // Splits the 64-bit count back into the low and high halves that FILETIME holds.
        FILETIME file{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
        SYSTEMTIME system;
        ::FileTimeToSystemTime(&file, &system);
        moments.push_back(Date(system) + " " + Time(system));
        // Stops after the pass that reached or went past `to`; if `from` is later than `to`, the
        // first pass already clamps to `to` and returns a single string.
        if (at.QuadPart >= last.QuadPart) {
            return moments;
        }
    }
}

// Ends a run that has reached its end (Quit enabled) through the title bar.
void CloseAtTheEnd(App& app, HWND window) {
    // Sending the close only after Quit is enabled means the run is over, so the log the tests
    // read afterwards has been written.
    App::WaitUntilEnabled(window, ids::cmdQuit);
    App::CloseByTitleBar(window);
    // The exit is checked with EXPECT, not ASSERT, so the calling test still goes on to read and
    // check the log.
    EXPECT_TRUE(app.WaitForExit());
}

// The log banner ------------------------------------------------------------

TEST(MainWindowLog, TheBannerHasTheDateTheTimeAndTheArgumentsAsTyped) {
    App app;
    app.WriteIni(kNoIntro);
    // before and after bracket the start, so the banner's timestamp must be one of the moments
    // between them.
    const SYSTEMTIME before = Now();
    // The double blanks and the quoted folder check that the banner copies the command line
    // exactly, not rebuilt from parsed arguments.
    app.Start(L"nowait  \"Some Folder\"  /X");
    HWND window = app.WaitForMainWindow();
    const SYSTEMTIME after = Now();
    CloseAtTheEnd(app, window);

    const std::string log = app.Log();
    const std::string banner = FirstLine(log);
    // The result is ORed over every candidate moment, since the clock's second can tick over
    // between Start and the window appearing.
    bool matched = false;
    for (const std::string& moment : MomentsBetween(before, after)) {
        matched = matched || banner == "Dustraven started at " + moment +
                                           " with command parameters: nowait  \"Some Folder\"  /X";
    }
    EXPECT_TRUE(matched) << banner;
    // The four bytes right after the first line must be two CRLFs: the banner's own line end, then
    // an empty line.
    EXPECT_EQ(log.substr(banner.size(), 4), "\r\n\r\n") << "an empty line follows";
}

TEST(MainWindowLog, WithoutArgumentsTheBannerEndsAfterTheColonAndBlank) {
    App app;
    // NoWait=Y in the settings file takes the place of the nowait switch the other tests pass, as
    // this one starts with no arguments.
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n[Options]\r\nNoWait=Y\r\n");
    app.Start();
    CloseAtTheEnd(app, app.WaitForMainWindow());
    const std::string banner = FirstLine(app.Log());
    EXPECT_TRUE(banner.starts_with("Dustraven started at ")) << banner;
    EXPECT_TRUE(banner.ends_with(" with command parameters: ")) << banner;
}

// One row of the NoLog table: options is appended after an [Options] header, arguments goes on the
// command line, and logged says whether a fresh banner must replace the older log.
struct LogCase {
    const char* name;
    const char* options; // the [Options] section's lines
    const wchar_t* arguments;
    bool logged;
};

// gtest calls this overload to print a case, so failure messages name the row instead of dumping
// its bytes.
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class MainWindowLogOption : public ::testing::TestWithParam<LogCase> {};

TEST_P(MainWindowLogOption, WritesANewLogOrLeavesTheOlderOneUntouched) {
    const LogCase& c = GetParam();
    App app;
    // An empty options string leaves an empty [Options] section, so the switch alone decides.
    app.WriteIni(std::string(kNoIntro) + "[Options]\r\n" + c.options);
    // An older log is planted first, so a skipped log shows as this text left untouched rather
    // than as a missing file.
    drtest::WriteFile(app.LogPath(), std::string_view("older log\r\n"));
    app.Start(c.arguments);
    CloseAtTheEnd(app, app.WaitForMainWindow());
    if (c.logged) {
        EXPECT_TRUE(app.Log().starts_with("Dustraven started at ")) << app.Log();
    } else {
        EXPECT_EQ(app.Log(), "older log\r\n");
    }
}

// The rows set the rules: the switch in any case or NoLog=Y stops logging, a lowercase y for the
// setting does not, and debug on the command line turns logging back on against either.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, MainWindowLogOption,
    ::testing::Values(LogCase{"Switch", "", L"nowait nolog", false},
                      LogCase{"Setting", "NoLog=Y\r\n", L"nowait", false},
                      LogCase{"SwitchInCapitals", "", L"NOWAIT NOLOG", false},
                      LogCase{"LowerCaseSetting", "NoLog=y\r\n", L"nowait", true},
                      LogCase{"DebugAgainstSwitch", "", L"nowait nolog debug", true},
                      LogCase{"DebugAgainstSetting", "NoLog=Y\r\n", L"nowait Debug", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowLog, ALogThatCannotBeCreatedIsReportedAndTheRunGoesOn) {
    App app;
    app.WriteIni(kNoIntro);
    // A folder standing where the log file belongs makes creating the log fail.
    drtest::MakeDirs(app.LogPath()); // a folder in the log's place
    // A 10-byte temp file gives the run something to delete, so its absence later shows that the
    // run went on past the failed log.
    drtest::WriteFile(app.ProfileTemp() + L"\\old.tmp", 10);
    app.Start(L"nowait");
    HWND window = app.WaitForMainWindow();
    App::WaitUntilEnabled(window, ids::cmdQuit);
    const std::wstring results = App::Text(window, ids::txtResults);
    // The message is expected as kLogNotWritten followed directly by the log's path.
    EXPECT_NE(results.find(dr::kLogNotWritten + app.LogPath()), std::wstring::npos) << Ansi(results);
    EXPECT_NE(results.find(L"TOTALS:"), std::wstring::npos) << Ansi(results);
    EXPECT_FALSE(drtest::Exists(app.ProfileTemp() + L"\\old.tmp")) << "the run cleaned";
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
}

// Options ------------------------------------------------------------------------

TEST(MainWindowOptions, TifNoDeleteLeavesTheTempFoldersToBeCleaned) {
    App app;
    app.WriteIni(kNoIntro);
    const std::wstring temp = app.ProfileTemp() + L"\\a.tmp";
    // A file under the profile's Temporary Internet Files folder; with tifnodelete it must survive
    // while the plain temp file is still removed.
    const std::wstring tif = app.ProfileFolder() +
                             L"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\b.tmp";
    drtest::WriteFile(temp, 10);
    drtest::WriteFile(tif, 10);
    app.Start(L"tifnodelete nowait");
    CloseAtTheEnd(app, app.WaitForMainWindow());
    EXPECT_FALSE(drtest::Exists(temp)) << "TFNoDelete stays off";
    EXPECT_TRUE(drtest::Exists(tif)) << "TIFNoDelete is on";
}

// Clicks, keys and closing ---------------------------------------------------------

struct ClickCase {
    const char* name;
    int target; // -1: no click; 0: the window itself; else a control
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class MainWindowClick : public ::testing::TestWithParam<ClickCase> {};

// Quit closes the window at once only when the user has clicked into it; else
// it leaves the closing to the countdown, which stops at its next step.
TEST_P(MainWindowClick, IntoTheWindowKeepsItOpenAfterTheCountdown) {
    const ClickCase& c = GetParam();
    App app;
    app.WriteIni(kNoIntro);
    app.Start(L"nolog");
    HWND window = app.WaitForMainWindow();
    // Waiting for the countdown's first message makes sure the clicks below land while the
    // countdown is running.
    App::WaitForText(window, ids::txtStatusMsg, L"Window will close in 10 seconds");
    if (c.target < 0) {
        App::Click(window, ids::cmdQuit);
        EXPECT_FALSE(App::IsEnabled(window, ids::cmdQuit));
        // Quit is disabled at once, and the program must exit within three seconds, the
        // countdown's next step.
        EXPECT_TRUE(app.WaitForExit(3000)) << "closed at the countdown's next step";
        return;
    }
    App::ClickInto(window, c.target);
    // The countdown stops at its next step and clears the status box.
    App::WaitForText(window, ids::txtStatusMsg, L"", 3000);
    // Polls for up to a further second (50 × 20 ms) until the status box reads empty, before the
    // exact check below.
    for (int i = 0; i < 50 && !App::Text(window, ids::txtStatusMsg).empty(); ++i) {
        ::Sleep(20);
    }
    EXPECT_EQ(App::Text(window, ids::txtStatusMsg), L"");
    // The program is still running after the countdown's step, so the click stopped it from
    // closing the window.
    EXPECT_TRUE(app.IsRunning());
    App::Click(window, ids::cmdQuit);
    EXPECT_FALSE(::IsWindow(window)) << "Quit closes an open window at once";
    EXPECT_TRUE(app.WaitForExit(3000));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowClick,
                         ::testing::Values(ClickCase{"NoClick", -1}, ClickCase{"Window", 0},
                                           ClickCase{"Results", ids::txtResults},
                                           ClickCase{"Status", ids::txtStatusMsg}),
                         [](const auto& info) { return std::string(info.param.name); });

void PutOnClipboard(std::wstring_view text) {
    // ASSERT inside a void helper returns from the helper only; the calling test carries on
    // without the paste text.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Room for the text plus a terminating zero, as CF_UNICODETEXT text must end with one.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* data = static_cast<wchar_t*>(::GlobalLock(memory));
    std::copy(text.begin(), text.end(), data);
    // The terminator goes in before the block is unlocked and handed over; after SetClipboardData
    // the clipboard owns the memory, so it is not freed here.
    data[text.size()] = L'\0';
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

TEST(MainWindow, TypingIntoEitherBoxChangesNothing) {
    App app;
    app.WriteIni(kNoIntro);
    // The temp file gives the results box counts, and noauto keeps the window open after the run
    // so there is time to type.
    drtest::WriteFile(app.ProfileTemp() + L"\\a.tmp", 10);
    app.Start(L"noauto nolog");
    HWND window = app.WaitForMainWindow();
    App::WaitUntilEnabled(window, ids::cmdQuit);
    // Text is put on the clipboard so that Ctrl+V would have something to insert if a box accepted
    // it.
    PutOnClipboard(L"pasted");
    for (int box : {ids::txtResults, ids::txtStatusMsg}) {
        const std::wstring before = App::Text(window, box);
        // A box that was already empty would make the final equality pass no matter what the keys
        // did.
        ASSERT_FALSE(before.empty()) << "box " << box << " has text to lose";
        ::SendMessageW(::GetDlgItem(window, box), EM_SETSEL, 0, -1); // all selected
        App::Key(window, box, VK_DELETE);
        App::Key(window, box, VK_BACK);
        App::Type(window, box, L"x\r");
        App::Type(window, box, L"\x16\x18\x1a"); // Ctrl+V, Ctrl+X, Ctrl+Z
        App::Key(window, box, VK_RETURN);
        EXPECT_EQ(App::Text(window, box), before) << "box " << box;
    }
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
}

TEST(MainWindow, TheCloseBoxClosesTheLogAndEndsTheProgram) {
    App app;
    app.WriteIni(kNoIntro);
    app.Start(L"noauto");
    HWND window = app.WaitForMainWindow();
    App::WaitUntilEnabled(window, ids::cmdQuit);
    // Captured before closing; the log must end with exactly this text after the summary header.
    const std::wstring results = App::Text(window, ids::txtResults);
    ASSERT_TRUE(app.IsRunning()) << "noauto keeps the window open";
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit(3000));
    // Written out in full, and nothing after the summary.
    const std::string log = app.Log();
    // Ansi turns the box text into the log's single-byte form, so the tail of the log can be
    // compared directly.
    EXPECT_TRUE(log.ends_with("<<< SUMMARY >>>\r\n\r\n" + Ansi(results))) << log;
}

TEST(MainWindow, ALaterActivationStartsNoSecondRun) {
    App app;
    app.WriteIni(kNoIntro);
    app.Start(L"noauto");
    HWND window = app.WaitForMainWindow();
    App::WaitUntilEnabled(window, ids::cmdQuit);
    // Saved to show that a second run would have rewritten the results box.
    const std::wstring results = App::Text(window, ids::txtResults);
    ::PostMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
    ::PostMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    // Lets the window handle the two posted activations before anything is checked.
    App::Settle(window, 8);
    EXPECT_TRUE(App::IsEnabled(window, ids::cmdQuit)) << "a run would disable Quit";
    EXPECT_EQ(App::Text(window, ids::txtResults), results);
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
    const std::string log = app.Log();
    // Searching from offset 1 skips the banner at the very start of the log, so any match is the
    // banner of a second run.
    EXPECT_EQ(log.find("Dustraven started at ", 1), std::string::npos) << log;
}

TEST(MainWindow, OpeningTheHelpMenuKeepsTheWindowOpen) {
    App app;
    app.WriteIni(kNoIntro);
    app.Start(L"nolog");
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, ids::txtStatusMsg, L"Window will close in 10 seconds");
    // Alt+H, then Escape twice: the menu opens and closes again.
    ::PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L'h');
    App::Settle(window);
    EXPECT_EQ(App::Text(window, ids::txtStatusMsg), L"") << "opening the menu clears the status";
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    App::Settle(window);
    // With the countdown stopped by the menu, Quit now closes the window at once, as after a click
    // into it.
    App::Click(window, ids::cmdQuit);
    EXPECT_FALSE(::IsWindow(window)) << "Quit closes an open window at once";
    EXPECT_TRUE(app.WaitForExit(3000));
}

} // namespace
