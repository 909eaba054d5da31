// The cleanup run of the real program on a fixture "Users" tree: what the
// results box and the log say, what the folders hold afterwards, what each
// option changes, and how the run ends.
#include "cleanup/MainWindowIds.h"
#include "common/Text.h"
#include "tests/support/Driver.h"
#include "tests/support/UnixSide.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using dr::Contains;
using drtest::App;
using drtest::Environment;
using drtest::Exists;
using drtest::MakeDirs;
using drtest::WriteFile;
namespace id = dr::MainWindowId;

namespace {

// Paths inside a profile folder; each is appended to alice's or tester's folder.
constexpr wchar_t kLocal[] = L"\\AppData\\Local";
constexpr wchar_t kTif[] = L"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files";
constexpr wchar_t kFirefox[] = L"\\AppData\\Local\\Mozilla\\Firefox\\Profiles";

// Splits on CRLF, each line being expected to end with one: "a\r\nb\r\n" gives {"a", "b"}, while
// "a\r\nb" gives {"a"} and records a failure for the dropped "b".
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// Each byte becomes the character of the same value from 0 to 255, so byte text such as the log
// can be compared with wide expectations. Bytes above 127 go through no code page.
std::wstring Widen(const std::string& ansi) {
    std::wstring wide;
    for (const char c : ansi) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

// Two users with every target, the shared profiles, TEMP and TMP outside the
// Users folder, a link in a Temp folder to a folder outside, and files the
// run must leave: read-only, hidden, in a hidden folder's place.
struct Fixture {
    explicit Fixture(const App& app) : app(app) {
        const std::wstring users = app.UsersFolder();
        alice = users + L"\\alice";
        tester = app.ProfileFolder();
        systemTemp = app.sandbox() / L"SysTemp";
        systemTmp = app.sandbox() / L"SysTmp";
        outside = app.sandbox() / L"Outside";

        // A one-byte file in each shared profile. No results line names these profiles, and
        // ExpectOnlyProtectedLeft requires the files to stay.
        for (const wchar_t* shared : {L"All Users", L"Default", L"Public"}) {
            WriteFile(users + L"\\" + shared + kLocal + L"\\Temp\\shared.tmp", 1);
        }
        WriteFile(alice + kLocal + L"\\Temp\\a1.tmp", 100);
        WriteFile(alice + kLocal + L"\\Temp\\a2.tmp", 2048);
        // Read-only, so it stays and adds nothing: alice's Temp reports 2 files, 100 + 2048 =
        // 2,148 bytes.
        WriteFile(alice + kLocal + L"\\Temp\\ro.tmp", 10);
        ::SetFileAttributesW((alice + kLocal + L"\\Temp\\ro.tmp").c_str(), FILE_ATTRIBUTE_READONLY);
        // A file one folder down: the run removes both the file and Content.IE5 itself, as the
        // expected log shows.
        WriteFile(alice + kTif + L"\\Content.IE5\\page.htm", 300);
        // Two Firefox profiles with both caches each give four results blocks for alice: Cache a1
        // (50), Cache a2 (70), then OfflineCache a1 (60) and a2 (80).
        WriteFile(alice + kFirefox + L"\\a1.default\\Cache\\c", 50);
        WriteFile(alice + kFirefox + L"\\a1.default\\OfflineCache\\o", 60);
        WriteFile(alice + kFirefox + L"\\a2.work\\Cache\\c", 70);
        WriteFile(alice + kFirefox + L"\\a2.work\\OfflineCache\\o", 80);

        WriteFile(tester + kLocal + L"\\Temp\\t1.tmp", 1500);
        // This file sits inside a folder the run treats as hidden. The file is deleted and
        // counted, giving 1500 + 5 = 1,505 bytes over 2 files, but the folder stays with a "dir
        // hidden/sys" log line.
        WriteFile(tester + kLocal + L"\\Temp\\.hidden\\inner.tmp", 5);
        // The next line makes this file hidden, so tester's Temporary Internet Files report only
        // x.htm, 400 bytes.
        WriteFile(tester + kTif + L"\\hid.dat", 20);
        ::SetFileAttributesW((tester + kTif + L"\\hid.dat").c_str(), FILE_ATTRIBUTE_HIDDEN);
        WriteFile(tester + kTif + L"\\x.htm", 400);
        WriteFile(tester + kFirefox + L"\\t1.default\\Cache\\c", 90);
        WriteFile(tester + kFirefox + L"\\t1.default\\OfflineCache\\o", 110);
        WriteFile(tester + kFirefox + L"\\t2.dev\\Cache\\c", 120);
        // An empty OfflineCache: its block reports 0 files and 0 bytes, and the folder itself must
        // remain.
        MakeDirs(tester + kFirefox + L"\\t2.dev\\OfflineCache");

        // TEMP and TMP lie outside the Users folder and are reported after tester's own targets:
        // 1,000 and 3,000 bytes.
        WriteFile(systemTemp + L"\\s.tmp", 1000);
        WriteFile(systemTmp + L"\\u.tmp", 3000);
        WriteFile(outside + L"\\keep.txt", 7);
        WriteFile(outside + L"\\sub\\keep2.txt", 7);
        // A link inside tester's Temp to a folder outside. linked records whether it could be
        // made, and the first two tests assert it before relying on it.
        link = tester + kLocal + L"\\Temp\\link";
        linked = drtest::MakeLink(link, outside);
    }
    ~Fixture() { drtest::RemoveLink(link); }

    // TEMP and TMP for the started program point to the sandbox folders, not into a profile.
    Environment Env() const {
        return Environment().Set(L"TEMP", systemTemp).Set(L"TMP", systemTmp);
    }

    const App& app;
    std::wstring alice, tester, systemTemp, systemTmp, outside, link;
    bool linked = false;
};

// Totals: 7 files for alice, 6 for tester and 1 each for TEMP and TMP give 15; 2,708 + 2,225 +
// 1,000 + 3,000 bytes give 8,933.
std::vector<std::wstring> FullResults() {
    return {
        L"USER: alice",
        L"  Temp files deleted = 2",
        L"  Temp bytes deleted = 2,148",
        L"",
        L"  Temporary Internet Files files deleted = 1",
        L"  Temporary Internet Files bytes deleted = 300",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 50",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 70",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 60",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 80",
        L"",
        L"USER: tester",
        L"  Temp files deleted = 2",
        L"  Temp bytes deleted = 1,505",
        L"",
        L"  Temporary Internet Files files deleted = 1",
        L"  Temporary Internet Files bytes deleted = 400",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 90",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 120",
        L"",
        L"  Firefox cache files deleted = 1",
        L"  Firefox cache bytes deleted = 110",
        L"",
        L"  Firefox cache files deleted = 0",
        L"  Firefox cache bytes deleted = 0",
        L"",
        L"  TEMP files deleted = 1",
        L"  TEMP bytes deleted = 1,000",
        L"",
        L"  TMP files deleted = 1",
        L"  TMP bytes deleted = 3,000",
        L"",
        L"TOTALS:",
        L"  files deleted = 15",
        L"  bytes deleted = 8,933",
    };
}

// What the run left: exactly what it protects.
void ExpectOnlyProtectedLeft(const Fixture& f) {
    for (const wchar_t* shared : {L"All Users", L"Default", L"Public"}) {
        EXPECT_TRUE(Exists(f.app.UsersFolder() + L"\\" + shared + kLocal + L"\\Temp\\shared.tmp"));
    }
    // The outside files are read back whole, seven "x" bytes each, so nothing under the link was
    // deleted or changed.
    EXPECT_EQ(drtest::ReadFile(f.outside + L"\\keep.txt"), "xxxxxxx");
    EXPECT_EQ(drtest::ReadFile(f.outside + L"\\sub\\keep2.txt"), "xxxxxxx");
    EXPECT_TRUE(Exists(f.link));
    EXPECT_TRUE(Exists(f.alice + kLocal + L"\\Temp\\ro.tmp"));
    EXPECT_TRUE(Exists(f.tester + kTif + L"\\hid.dat"));
    // The hidden folder stays although the file in it is gone.
    EXPECT_TRUE(Exists(f.tester + kLocal + L"\\Temp\\.hidden"));
    const std::wstring gone[] = {
        f.alice + kLocal + L"\\Temp\\a1.tmp",
        f.alice + kLocal + L"\\Temp\\a2.tmp",
        f.alice + kTif + L"\\Content.IE5",
        f.alice + kFirefox + L"\\a1.default\\Cache\\c",
        f.alice + kFirefox + L"\\a2.work\\OfflineCache\\o",
        f.tester + kLocal + L"\\Temp\\t1.tmp",
        f.tester + kLocal + L"\\Temp\\.hidden\\inner.tmp",
        f.tester + kTif + L"\\x.htm",
        f.tester + kFirefox + L"\\t2.dev\\Cache\\c",
        f.systemTemp + L"\\s.tmp",
        f.systemTmp + L"\\u.tmp",
    };
    for (const auto& path : gone) {
        EXPECT_FALSE(Exists(path)) << dr::ToAnsi(path);
    }
    // Every target folder itself stays.
    for (const std::wstring& kept :
         {f.alice + kLocal + L"\\Temp", f.alice + kTif,
          f.tester + kFirefox + L"\\t2.dev\\OfflineCache", f.systemTemp, f.systemTmp}) {
        EXPECT_TRUE(Exists(kept)) << dr::ToAnsi(kept);
    }
}

// The window reads its messages only at a few points of the run, the first
// before the deletion begins; the totals are there once it reads them again.
HWND WaitForTheRunsEnd(const App& app) {
    // Waits for "TOTALS:" in the results box, then for Quit to be enabled, so both boxes are read
    // only after the run has finished.
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, id::txtResults, L"TOTALS:", 60000);
    App::WaitUntilEnabled(window, id::cmdQuit);
    return window;
}

// Runs to the end with "noauto" (the window stays), reads both boxes and
// closes the window.
struct Finished {
    std::vector<std::wstring> results;
    std::wstring status;
};
// OpeningPrompt=N in the written settings turns the opening prompt off, so the run starts without
// input. Both boxes are read before the window is closed through its title bar.
Finished RunToEnd(App& app, std::wstring_view arguments, const Environment& environment) {
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(arguments, environment);
    HWND window = WaitForTheRunsEnd(app);
    Finished finished{SplitLines(App::Text(window, id::txtResults)),
                      App::Text(window, id::txtStatusMsg)};
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
    return finished;
}

TEST(Cleanup, AFullRunReportsEveryTargetAndLeavesOnlyWhatItProtects) {
    App app;
    Fixture f(app);
    // Without the link, the log and leftover checks would not match.
    ASSERT_TRUE(f.linked);

    const Finished finished = RunToEnd(app, L"noauto", f.Env());

    EXPECT_EQ(finished.results, FullResults());
    ExpectOnlyProtectedLeft(f);

    // The log is bytes: Widen makes it comparable, and SplitLines fails the test if the last line
    // lacks its CRLF.
    const std::vector<std::wstring> log = SplitLines(Widen(app.Log()));
    ASSERT_GE(log.size(), 2u);
    // The first line carries the start time, so only its start and end are checked; every later
    // line is compared whole at the end.
    EXPECT_TRUE(log[0].starts_with(L"Dustraven started at ")) << dr::ToAnsi(log[0]);
    EXPECT_TRUE(log[0].ends_with(L" with command parameters: noauto")) << dr::ToAnsi(log[0]);
    const std::wstring aT = f.alice + kLocal + L"\\Temp", aI = f.alice + kTif,
                       aF = f.alice + kFirefox, tT = f.tester + kLocal + L"\\Temp",
                       tI = f.tester + kTif, tF = f.tester + kFirefox;
    // The run logs each target under a "**" line, each folder it enters as "dele dir", and then
    // its entries. In tester's Temp the hidden folder's file is deleted before the folder itself
    // is refused, and the link is left untouched.
    std::vector<std::wstring> expected = {
        L"",
        L"User profile: alice",
        L"  ** Temp: " + aT,
        L"  dele dir: " + aT,
        L"    deleted file: \\a1.tmp",
        L"    deleted file: \\a2.tmp",
        L"  ** Temporary Internet Files: " + aI,
        L"  dele dir: " + aI,
        L"  dele dir: " + aI + L"\\Content.IE5",
        L"    deleted file: \\Content.IE5\\page.htm",
        L"    deleted folder: \\Content.IE5",
        L"  ** Firefox Cache: " + aF + L"\\a1.default\\Cache",
        L"  dele dir: " + aF + L"\\a1.default\\Cache",
        L"    deleted file: \\c",
        L"  ** Firefox Cache: " + aF + L"\\a2.work\\Cache",
        L"  dele dir: " + aF + L"\\a2.work\\Cache",
        L"    deleted file: \\c",
        L"  ** Firefox OfflineCache: " + aF + L"\\a1.default\\OfflineCache",
        L"  dele dir: " + aF + L"\\a1.default\\OfflineCache",
        L"    deleted file: \\o",
        L"  ** Firefox OfflineCache: " + aF + L"\\a2.work\\OfflineCache",
        L"  dele dir: " + aF + L"\\a2.work\\OfflineCache",
        L"    deleted file: \\o",
        L"",
        L"User profile: tester",
        L"  ** Temp: " + tT,
        L"  dele dir: " + tT,
        L"  dele dir: " + tT + L"\\.hidden",
        L"    deleted file: \\.hidden\\inner.tmp",
        L"    delete failed - dir hidden/sys: " + tT + L"\\.hidden",
        L"    link left in place: " + tT + L"\\link",
        L"    deleted file: \\t1.tmp",
        L"  ** Temporary Internet Files: " + tI,
        L"  dele dir: " + tI,
        L"    deleted file: \\x.htm",
        L"  ** Firefox Cache: " + tF + L"\\t1.default\\Cache",
        L"  dele dir: " + tF + L"\\t1.default\\Cache",
        L"    deleted file: \\c",
        L"  ** Firefox Cache: " + tF + L"\\t2.dev\\Cache",
        L"  dele dir: " + tF + L"\\t2.dev\\Cache",
        L"    deleted file: \\c",
        L"  ** Firefox OfflineCache: " + tF + L"\\t1.default\\OfflineCache",
        L"  dele dir: " + tF + L"\\t1.default\\OfflineCache",
        L"    deleted file: \\o",
        L"  ** Firefox OfflineCache: " + tF + L"\\t2.dev\\OfflineCache",
        L"  dele dir: " + tF + L"\\t2.dev\\OfflineCache",
        L"  ** TEMP: " + f.systemTemp,
        L"  dele dir: " + f.systemTemp,
        L"    deleted file: \\s.tmp",
        L"  ** TMP: " + f.systemTmp,
        L"  dele dir: " + f.systemTmp,
        L"    deleted file: \\u.tmp",
        L"",
        L"",
        L"<<< SUMMARY >>>",
        L"",
    };
    // The log closes with the same lines as the results box, after the summary header.
    const auto results = FullResults();
    expected.insert(expected.end(), results.begin(), results.end());
    EXPECT_EQ(std::vector<std::wstring>(log.begin() + 1, log.end()), expected);
}

TEST(Cleanup, WithoutLoggingTheResultsAreTheSameAndNoLogIsWritten) {
    App app;
    Fixture f(app);
    ASSERT_TRUE(f.linked);
    // nolog changes only the log: the box and the files end as in the full run, and no log file
    // exists.
    const Finished finished = RunToEnd(app, L"noauto nolog", f.Env());
    EXPECT_EQ(finished.results, FullResults());
    ExpectOnlyProtectedLeft(f);
    EXPECT_FALSE(app.LogExists());
}

// Each results line as a token: "U:name" for a user, the label of a count of
// files, "TOTALS"; byte lines and empty lines add nothing.
std::wstring Tokens(const std::vector<std::wstring>& lines) {
    std::wstring tokens;
    for (const auto& line : lines) {
        std::wstring token;
        // Example: "USER: alice" gives "U:alice".
        if (line.starts_with(L"USER: ")) {
            token = L"U:" + line.substr(6);
        } else if (line == L"TOTALS:") {
            token = L"TOTALS";
        } else if (const size_t at = line.find(L" files deleted = "); at != line.npos && at > 2) {
            token = line.substr(2, at - 2);
            // The two long labels shorten to TIF and FF; "Temp", "TEMP" and "TMP" stay as they
            // are.
            if (token == L"Temporary Internet Files") {
                token = L"TIF";
            } else if (token == L"Firefox cache") {
                token = L"FF";
            }
        }
        if (!token.empty()) {
            tokens += (tokens.empty() ? L"" : L" ") + token;
        }
    }
    return tokens;
}

TEST(Cleanup, EachOptionLeavesOutItsTargets) {
    struct Case {
        const char* name;
        const wchar_t* arguments;
        const char* ini;
        const wchar_t* tokens;
    };
    // The options are spelled plainly, with "/" in upper case and with "-", so each case also
    // expects those spellings to work. The last case turns the same options on through the
    // [Options] section instead.
    const Case cases[] = {
        {"tfnodelete", L"noauto tfnodelete", "",
         L"U:alice TIF FF FF FF FF U:tester TIF FF FF FF FF TOTALS"},
        {"tifnodelete", L"noauto /TIFNODELETE", "",
         L"U:alice Temp FF FF FF FF U:tester Temp FF FF FF FF TEMP TMP TOTALS"},
        {"ffnodelete", L"noauto -ffnodelete", "",
         L"U:alice Temp TIF U:tester Temp TIF TEMP TMP TOTALS"},
        {"currentuseronly", L"noauto currentuseronly", "",
         L"U:tester Temp TIF FF FF FF FF TEMP TMP TOTALS"},
        {"settings", L"noauto",
         "[Options]\r\nTFNoDelete=Y\r\nFFNoDelete=Y\r\nCurrentUserOnly=Y\r\n",
         L"U:tester TIF TOTALS"},
    };
    // Each case starts a fresh program on a fresh fixture, since a run deletes the files the next
    // case would need.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        Fixture f(app);
        app.WriteIni(std::string("[Main]\r\nOpeningPrompt=N\r\n") + c.ini);
        app.Start(c.arguments, f.Env());
        HWND window = WaitForTheRunsEnd(app);
        const std::wstring tokens = Tokens(SplitLines(App::Text(window, id::txtResults)));
        App::CloseByTitleBar(window);
        EXPECT_TRUE(app.WaitForExit());
        EXPECT_EQ(tokens, c.tokens);
        // No "Temp" token means the Temp targets were left out, so tester's Temp file must still
        // be there.
        const bool tempKept = !Contains(tokens, L"Temp");
        EXPECT_EQ(Exists(f.tester + kLocal + L"\\Temp\\t1.tmp"), tempKept);
        // The TEMP file stays when Temp cleaning is off or no TEMP line was reported, as in the
        // settings case where only tester's TIF remains.
        EXPECT_EQ(Exists(f.systemTemp + L"\\s.tmp"), tempKept || !Contains(tokens, L"TEMP"));
        EXPECT_EQ(Exists(f.tester + kTif + L"\\x.htm"), !Contains(tokens, L"TIF"));
        EXPECT_EQ(Exists(f.tester + kFirefox + L"\\t1.default\\Cache\\c"),
                  !Contains(tokens, L"FF"));
        // Alice's file also stays when only the current user is cleaned.
        EXPECT_EQ(Exists(f.alice + kLocal + L"\\Temp\\a1.tmp"),
                  tempKept || !Contains(tokens, L"alice"));
    }
}

// TEMP names tester's own profile folder, written with a trailing backslash and holding an
// NTUSER.DAT. The run must report that TEMP was not cleaned and must leave the file.
TEST(Cleanup, TempNamingAProfileFolderIsNotCleanedAndTheRunSaysWhy) {
    App app;
    WriteFile(app.ProfileFolder() + L"\\NTUSER.DAT", 3);
    const Finished finished =
        RunToEnd(app, L"noauto", Environment().Set(L"TEMP", app.ProfileFolder() + L"\\"));
    EXPECT_EQ(finished.results,
              (std::vector<std::wstring>{
                  L"USER: tester", L"  Temp files deleted = 0", L"  Temp bytes deleted = 0", L"",
                  L"  Temporary Internet Files files deleted = 0",
                  L"  Temporary Internet Files bytes deleted = 0", L"",
                  L"  TEMP not cleaned - it is a user profile folder", L"", L"TOTALS:",
                  L"  files deleted = 0", L"  bytes deleted = 0"}));
    EXPECT_TRUE(Exists(app.ProfileFolder() + L"\\NTUSER.DAT"));
    EXPECT_TRUE(Contains(Widen(app.Log()), L"    not cleaned - it is a user profile folder\r\n"));
}

// 1,000 empty files in tester's Temp; the count is shown with a thousands separator.
TEST(Cleanup, AThousandFilesInOneTargetLeaveOneProgressDot) {
    App app;
    for (int i = 0; i < 1000; ++i) {
        WriteFile(app.ProfileTemp() + L"\\f" + std::to_wstring(i), 0);
    }
    // With "noauto" the status box keeps the text the deletion left.
    const Finished finished = RunToEnd(app, L"noauto nolog", {});
    // One progress dot after the user's name for the thousand files.
    EXPECT_EQ(finished.status, L"Deleting files for [tester] .");
    ASSERT_GE(finished.results.size(), 2u);
    EXPECT_EQ(finished.results[1], L"  Temp files deleted = 1,000");
}

// The end of the run.

using Clock = std::chrono::steady_clock;

std::wstring CountdownText(int seconds) {
    return L"Window will close in " + std::to_wstring(seconds) +
           L" seconds unless you click in here....";
}

// Timing starts once the countdown shows 10. The program must be gone between 9 and 12 seconds
// later, and seeing 5 on the way shows the count updates.
TEST(CleanupEnd, TheCountdownClosesTheWindowAfterTenSeconds) {
    App app;
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(L"NOAUTO"); // only "noauto" in lower case keeps the window
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, id::txtStatusMsg, CountdownText(10));
    const auto start = Clock::now();
    App::WaitForText(window, id::txtStatusMsg, CountdownText(5), 8000);
    ASSERT_TRUE(app.WaitForExit(15000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(seconds, 9.0);
    EXPECT_LT(seconds, 12.0);
}

// Without arguments the run ends in the countdown. A click into the results box must clear the
// status within 3 seconds, polled every 50 ms, and the program keeps running.
TEST(CleanupEnd, AClickIntoTheResultsBoxKeepsTheWindowOpen) {
    App app;
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start();
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, id::txtStatusMsg, CountdownText(10));
    App::ClickInto(window, id::txtResults);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!App::Text(window, id::txtStatusMsg).empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(App::Text(window, id::txtStatusMsg), L"");
    EXPECT_TRUE(app.IsRunning());
    App::Click(window, id::cmdQuit); // the window was clicked: Quit closes it
    EXPECT_TRUE(app.WaitForExit(5000));
}

// Quit during the countdown must end the program in under 2 seconds rather than after the count.
TEST(CleanupEnd, QuitDuringTheCountdownClosesTheWindow) {
    App app;
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start();
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, id::txtStatusMsg, CountdownText(10));
    const auto start = Clock::now();
    App::Click(window, id::cmdQuit);
    ASSERT_TRUE(app.WaitForExit(5000));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

// Waiting 700 ms checks that the status no longer changes: it keeps the deletion text with its
// trailing blank and no dot, unlike the thousand-file run.
TEST(CleanupEnd, NoAutoLeavesTheWindowOpenWithTheLastStatus) {
    App app;
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(L"noauto");
    HWND window = WaitForTheRunsEnd(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(App::Text(window, id::txtStatusMsg), L"Deleting files for [tester] ");
    EXPECT_TRUE(app.IsRunning());
    App::Click(window, id::cmdQuit);
    EXPECT_TRUE(app.WaitForExit(5000));
}

// nowait ends the program even with noauto, 1.5 to 3.5 seconds after the totals appear. The log
// ends with the totals' byte line, here 0 because nothing was deleted.
TEST(CleanupEnd, NoWaitEndsTheProgramTwoSecondsAfterTheSummary) {
    App app;
    app.WriteIni("[Main]\r\nOpeningPrompt=N\r\n");
    app.Start(L"nowait noauto");
    WaitForTheRunsEnd(app);
    const auto start = Clock::now();
    ASSERT_TRUE(app.WaitForExit(6000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 3.5);
    EXPECT_TRUE(app.Log().ends_with("  bytes deleted = 0\r\n"));
}

} // namespace
