// The whole update check in process: a real server on 127.0.0.1 serves the
// update information file, the real dialogs and message boxes show and are
// read and closed on this thread.
#include "update/AutoUpdateCheck.h"
#include "update/frmAutoUpdateNewVersionAvailable.h"
#include "update/frmAutoUpdateVersionIsCurrent.h"
#include "common/Pointer.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ThreadWindows.h"

#include <gtest/gtest.h>

using namespace dr;
using namespace drtest;

namespace {

using NewVersion = frmAutoUpdateNewVersionAvailable;
using IsCurrent = frmAutoUpdateVersionIsCurrent;

// The two captions tell the dialogs apart: each case below compares the caption of the one window
// that showed against one of these.
constexpr wchar_t kNewCaption[] = L"New Version Available";
constexpr wchar_t kCurrentCaption[] = L"Version Is Current";

class UpdateCheck : public ::testing::Test {
  protected:
    HttpServer server;

    // The running program is Dustraven 2.3.2, so a file naming 2.3.3 or above gives the
    // new-version dialog, and 2.3.2 or below gives the version-is-current dialog.
    UpdateSource Source() const {
        // No download page: a "&Yes" here opens nothing.
        return {server.Url(kUpdateInfoPath), L"Dustraven", {2, 3, 2}, L""};
    }
    void ServeFile(const std::string& contents) { server.Serve(kUpdateInfoPath, contents); }
};

// A null currentVersion marks a case that expects the version-is-current dialog, whose labels are
// not checked.
struct DialogCase {
    const char* name;
    const char* file;
    const wchar_t* caption;
    const wchar_t* currentVersion; // shown by the new-version dialog
};

TEST_F(UpdateCheck, EachFileGivesTheRightDialog) {
    const DialogCase cases[] = {
        {"capitals, blanks around commas", "DUSTRAVEN , 2.3.3 , notes\r\n", kNewCaption, L"2.3.3"},
        {"current", "Dustraven,2.3.2,x\r\n", kCurrentCaption, nullptr},
        {"newer revision", "Dustraven,2.3.3,x\r\n", kNewCaption, L"2.3.3"},
        {"newer minor", "Dustraven,2.4.0,x\r\n", kNewCaption, L"2.4.0"},
        {"newer major", "Dustraven,3.0.0,x\r\n", kNewCaption, L"3.0.0"},
        {"older revision", "Dustraven,2.2.9,x\r\n", kCurrentCaption, nullptr},
        {"older major", "Dustraven,1.9.9,x\r\n", kCurrentCaption, nullptr},
        {"two parts", "Dustraven,2.4,x\r\n", kCurrentCaption, nullptr},
        {"four parts", "Dustraven,2.4.0.1,x\r\n", kCurrentCaption, nullptr},
        {"comment line ignored", "'Dustraven,9.0.0,x\r\nDustraven,2.3.2,x\r\n", kCurrentCaption,
         nullptr},
        {"four-field line ignored", "Dustraven,9.0.0,x,y\r\nDustraven,2.4.0,x\r\n", kNewCaption,
         L"2.4.0"},
        {"only the first data line", "Other,1.0.0,a\r\nDustraven,2.3.2,b\r\nDustraven,9.0.0,c",
         kCurrentCaption, nullptr},
        {"bare LF", "Other,1.0.0,a\nDustraven,2.4.0,b\n", kCurrentCaption, nullptr},
        {"empty", "", kCurrentCaption, nullptr},
        {"non-numeric part", "Dustraven,2.x.0,x", kCurrentCaption, nullptr},
        {"part out of range", "Dustraven,2.3.40000,x", kCurrentCaption, nullptr},
    };
    for (const DialogCase& c : cases) {
        ServeFile(c.file);
        // A fresh ThreadWindows for each case, so Seen() holds only this case's windows. The
        // action closes the dialog from its title bar so that the modal CheckForUpdate call can
        // return.
        ThreadWindows windows;
        windows.Then([](HWND w) { CloseByTitleBar(w); });
        bool wanted = false;
        // False asks for an interactive check, in which dialogs and error boxes show. The last
        // argument receives whether the auto-check box was ticked.
        CheckForUpdate(Source(), false, wanted);

        // Exactly one window: the dialog, with no error box before or after it.
        ASSERT_EQ(windows.Seen().size(), 1u) << c.name;
        const WindowSnapshot& seen = windows.Seen()[0];
        EXPECT_EQ(seen.caption, c.caption) << c.name;
        if (c.currentVersion != nullptr) {
            // The new-version dialog shows the version from the file and the running 2.3.2 side by
            // side.
            EXPECT_EQ(seen.Text(NewVersion::lblCurrentVersion), c.currentVersion) << c.name;
            EXPECT_EQ(seen.Text(NewVersion::lblYourVersion), L"2.3.2") << c.name;
        }
        // The box is never ticked, and the new-version dialog closed from its title bar leaves
        // wanted false.
        EXPECT_FALSE(wanted) << c.name;
    }
}

// A 404 body has no data line for the program, so it reads as "nothing newer". The 200 body starts
// with a 4,194,304-byte line of 'x' (4 << 20); the data line after it is still found, which gives
// the new-version dialog.
TEST_F(UpdateCheck, AnErrorPageOrAHugeLineGivesTheVersionIsCurrentDialog) {
    const HttpResponse bodies[] = {
        {404, "<html><body>Not Found</body></html>", "text/html"},
        {200, std::string(4 << 20, 'x') + "\r\nDustraven,2.4.0,x"}, // several megabytes
    };
    for (const HttpResponse& body : bodies) {
        server.Serve(kUpdateInfoPath, body);
        ThreadWindows windows;
        windows.Then([](HWND w) { CloseByTitleBar(w); });
        bool wanted = false;
        CheckForUpdate(Source(), false, wanted);
        ASSERT_EQ(windows.Seen().size(), 1u) << body.status;
        // Only the 200 body holds a matching line, and its 2.4.0 is newer than 2.3.2.
        const bool expectNew = body.status == 200;
        EXPECT_EQ(windows.Seen()[0].caption, expectNew ? kNewCaption : kCurrentCaption);
    }
}

// The global UpdateInfo record and the out argument must agree: a ticked box gives true and "Y",
// an unticked one false and "".
TEST_F(UpdateCheck, TheTickedBoxIsWhatTheCallerGetsBack) {
    for (bool tick : {true, false}) {
        ServeFile("Dustraven,2.3.2,x\r\n");
        ThreadWindows windows;
        windows.Then([tick](HWND w) {
            if (tick) {
                Click(w, IsCurrent::chkAutoCheck);
            }
            CloseByTitleBar(w);
        });
        bool wanted = false;
        CheckForUpdate(Source(), false, wanted);
        EXPECT_EQ(wanted, tick);
        EXPECT_EQ(UpdateInfo.AutoCheck, tick ? L"Y" : L"");
    }
}

TEST_F(UpdateCheck, TheRecordIsFilledAfreshForTheDialogs) {
    // Every field starts out stale, so any field the check did not rewrite would still read "old"
    // or "Y" afterwards.
    UpdateInfo = {L"old", L"old", L"old", L"Y", L"Y"};
    ServeFile("Dustraven,3.1.4,x\r\n");
    ThreadWindows windows;
    windows.Then([](HWND w) { Click(w, NewVersion::cmdNo); });
    bool wanted = false;
    CheckForUpdate(Source(), false, wanted);

    EXPECT_EQ(UpdateInfo.ProgramName, L"Dustraven");
    EXPECT_EQ(UpdateInfo.YourVersion, L"2.3.2");
    EXPECT_EQ(UpdateInfo.CurrentVersion, L"3.1.4");
    // No was clicked, so no download was asked for. AutoCheck goes from "Y" to "" because the
    // check resets the record before it shows the dialog.
    EXPECT_EQ(UpdateInfo.DownloadIt, L"");
    EXPECT_EQ(UpdateInfo.AutoCheck, L"");
    ASSERT_EQ(windows.Seen().size(), 1u);
    EXPECT_EQ(windows.Seen()[0].Text(NewVersion::lblNewVersionAvailable),
              L"A new version of Dustraven is available.");
}

TEST_F(UpdateCheck, YesOpensTheDownloadPageAndSaysSoWhenItCannot) {
    // A page no program is registered for: nothing is started, and the
    // user is told so.
    ServeFile("Dustraven,2.4.0,x\r\n");
    UpdateSource source = Source();
    // The running version is 2.3.2, so 2.4.0 brings up the new-version dialog. Yes then tries to
    // open this page, fails, and shows an error box, which the second queued action answers with
    // OK.
    source.downloadPage = L"nosuchscheme:download";
    ThreadWindows windows;
    windows.Then([](HWND w) { Click(w, NewVersion::cmdYes); });
    windows.Then([](HWND w) { ClickText(w, L"OK"); });
    bool wanted = false;
    CheckForUpdate(source, false, wanted);

    // DownloadIt records the user's Yes even though the browser could not be started.
    EXPECT_EQ(UpdateInfo.DownloadIt, L"Y");
    ASSERT_EQ(windows.Seen().size(), 2u);
    EXPECT_EQ(windows.Seen()[0].caption, kNewCaption);
    EXPECT_EQ(windows.Seen()[1].caption, L"Error");
    EXPECT_NE(windows.Seen()[1].ChildWithText(L"Could not start browser!"), nullptr);
    // Not timed out: both windows came up and were closed by the queued actions.
    EXPECT_FALSE(windows.TimedOut());
}

TEST_F(UpdateCheck, AFailedDownloadIsReportedOnlyWhenInteractive) {
    UpdateSource unreachable = Source();
    // Nothing listens on this port, so the connection is refused. In the download test the same
    // kind of URL gives ERROR_INTERNET_CANNOT_CONNECT, the number quoted in the message below.
    unreachable.url = L"http://127.0.0.1:" + std::to_wstring(UnusedPort()) + L"/autoupdates/x";

    {
        ThreadWindows windows;
        windows.Then([](HWND w) { ClickText(w, L"OK"); });
        bool wanted = false;
        CheckForUpdate(unreachable, false, wanted);
        ASSERT_EQ(windows.Seen().size(), 1u);
        const WindowSnapshot& box = windows.Seen()[0];
        EXPECT_EQ(box.caption, L"Error");
        EXPECT_NE(box.ChildWithText(L"Check for update failed with error code 12029!"), nullptr);
        // Any child holding the system's IDI_HAND icon counts. LoadIconW with a null instance
        // returns the shared system handle, so comparing handles is enough.
        bool stopIcon = false;
        for (const ChildWindow& child : box.children) {
            stopIcon =
                stopIcon || (child.icon != nullptr && child.icon == ::LoadIconW(nullptr, IDI_HAND));
        }
        EXPECT_TRUE(stopIcon);
        EXPECT_FALSE(wanted);
        EXPECT_FALSE(windows.TimedOut());
    }
    {
        // No action is queued: the silent check must show no window at all.
        ThreadWindows windows(1500);
        bool wanted = false;
        // True makes the check silent: a failed download is neither shown nor reported through
        // wanted.
        CheckForUpdate(unreachable, true, wanted);
        EXPECT_TRUE(windows.Seen().empty());
        EXPECT_FALSE(wanted);
    }
}

// The application-wide pointer as seen by events handled during a check.
std::vector<MousePointer> pointerSamples;

// Runs only when a message pump dispatches the thread timer's WM_TIMER, so each sample shows the
// pointer as seen from inside whichever loop was pumping.
void CALLBACK SamplePointer(HWND, UINT, UINT_PTR, DWORD) {
    pointerSamples.push_back(AppPointer());
}

TEST_F(UpdateCheck, SilentShowsNothingAndTheHourglassOnlyDuringTheDownload) {
    // The server waits before it answers, so the timer comes due while the
    // check is downloading and its event is handled by the download's pump.
    server.Serve(kUpdateInfoPath, HttpResponse{200, "Dustraven,2.4.0,x\r\n", "text/plain", 300});
    ThreadWindows windows(1500);
    pointerSamples.clear();
    // A 50 ms thread timer against the server's 300 ms delay, so several ticks should fall inside
    // the download.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &SamplePointer);
    bool wanted = false;
    CheckForUpdate(Source(), true, wanted);
    ::KillTimer(nullptr, timer);

    // Silent: no dialog shows even though 2.4.0 is newer. The record is still filled, and exactly
    // one request went out.
    EXPECT_TRUE(windows.Seen().empty());
    EXPECT_FALSE(wanted);
    EXPECT_EQ(UpdateInfo.CurrentVersion, L"2.4.0");
    EXPECT_EQ(server.Requests().size(), 1u);
    // A non-empty list proves the download pumped messages. Every sample being the hourglass shows
    // the pointer was set before the wait began.
    ASSERT_FALSE(pointerSamples.empty());
    for (MousePointer sample : pointerSamples) {
        EXPECT_EQ(sample, MousePointer::Hourglass);
    }
    // After the check the pointer is back to the default.
    EXPECT_EQ(AppPointer(), MousePointer::Default);
}

} // namespace
