/*
 * Unit tests pin the behaviour of the ProcLib helpers. They cover space-only trimming and blank
 * checks, the one-based last-character search, folder existence and short-path lookup on a fresh
 * temporary directory, and the timed wait that handles thread messages. They also check how
 * version-info fields map to an OS name, a version text and a service-pack text. Each test builds
 * its own inputs, and the wait tests post messages to the calling thread's own queue, so no test
 * depends on another's order.
 */
#include "common/ProcLib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace dr;
using drtest::TempDir;

namespace {

TEST(ProcLibText, IsBlankAndTrimBothTreatOnlySpacesAsBlanks) {
    EXPECT_TRUE(IsBlank(L""));
    EXPECT_TRUE(IsBlank(L"   "));
    // Tabs are not blanks: IsBlank rejects a lone tab here, and TrimBoth leaves tabs at both ends
    // in place below.
    EXPECT_FALSE(IsBlank(L"\t"));
    EXPECT_FALSE(IsBlank(L" a "));
    EXPECT_EQ(TrimBoth(L"  word "), L"word");
    EXPECT_EQ(TrimBoth(L"\tword\t"), L"\tword\t");
    EXPECT_EQ(TrimBoth(L" two  words "), L"two  words");
    EXPECT_EQ(TrimBoth(L"   "), L"");
}

TEST(ProcLibText, FindLastCharGivesTheOneBasedPositionOfTheLastMatch) {
    // Worked position: in C:\Users\bob the backslashes are the 3rd and 9th characters, so the last
    // one gives 9; 0 stands for no match.
    EXPECT_EQ(FindLastChar(L"C:\\Users\\bob", L"\\"), 9);
    EXPECT_EQ(FindLastChar(L"C:\\Users\\bob", L"/"), 0);
    EXPECT_EQ(FindLastChar(L"", L"\\"), 0);
    EXPECT_EQ(FindLastChar(L"abc", L""), 0);
    // A two-character needle never matches, even though "bc" occurs twice, so only single
    // characters are searched for.
    EXPECT_EQ(FindLastChar(L"abcabc", L"bc"), 0);
    EXPECT_EQ(FindLastChar(L"aBcb", L"B"), 2); // case-sensitive
    EXPECT_EQ(FindLastChar(L"a", L"a"), 1);
}

TEST(ProcLibFolders, FolderExistsOnFilesFoldersAndBlanks) {
    TempDir dir;
    drtest::WriteFile(dir / L"file.txt", std::string_view("x"));
    drtest::MakeDirs(dir / L"sub");
    EXPECT_TRUE(FolderExists(dir / L"sub"));
    // A trailing backslash is accepted on an existing folder but does not make a missing one
    // count.
    EXPECT_TRUE(FolderExists(dir / L"sub\\"));
    EXPECT_FALSE(FolderExists(dir / L"file.txt"));
    EXPECT_FALSE(FolderExists(dir / L"missing"));
    EXPECT_FALSE(FolderExists(dir / L"missing\\"));
    EXPECT_FALSE(FolderExists(L""));
    EXPECT_FALSE(FolderExists(L"   "));
}

TEST(ProcLibFolders, FolderExistsOnAnEmptyFolderAndANameEndingInADot) {
    TempDir dir;
    drtest::MakeDirs(dir / L"empty");
    drtest::MakeDirs(dir / L"trail.");
    EXPECT_TRUE(FolderExists(dir / L"empty"));
    // The test only requires that a folder whose name ends in a dot is reported as existing.
    EXPECT_TRUE(FolderExists(dir / L"trail."));
}

TEST(ProcLibFolders, GetShortPathOfAMissingPathIsEmpty) {
    TempDir dir;
    EXPECT_EQ(GetShortPath(dir / L"no such folder"), L"");
    EXPECT_EQ(GetShortPath(L""), L"");
}

TEST(ProcLibFolders, GetShortPathOfALongNameIsItsShortForm) {
    TempDir dir;
    drtest::MakeDirs(dir / L"A rather long folder name");
    const std::wstring shortPath = GetShortPath(dir / L"A rather long folder name");
    ASSERT_FALSE(shortPath.empty());
    EXPECT_EQ(shortPath.find(L"\\\\?\\"), std::wstring::npos);
    const std::wstring last = shortPath.substr(shortPath.find_last_of(L'\\') + 1);
    EXPECT_LE(last.size(), 12u) << last;
    EXPECT_EQ(last.find(L' '), std::wstring::npos) << last;
}

// A private message number in the WM_APP range, so no system or control message shares it.
constexpr UINT kTestMessage = WM_APP + 7;

TEST(ProcLibWait, WaitSecondsOfZeroReturnsAtOnceWithoutHandlingEvents) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // make the queue
    // PostThreadMessageW needs the thread to have a message queue, which the peek just above
    // creates.
    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), kTestMessage, 0, 0));
    const auto start = std::chrono::steady_clock::now();
    WaitSeconds(0);
    WaitSeconds(-1);
    // Both zero and a negative duration must come back within 50 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // The message must still be queued afterwards, which shows the zero wait removed and handled
    // nothing.
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, kTestMessage, kTestMessage, PM_REMOVE))
        << "the posted message was handled by a zero wait";
}

// A window whose procedure records when it received the test message.
struct Recorder {
    // A zero time point means the message has not arrived yet; the test resets it before posting.
    static inline std::chrono::steady_clock::time_point received{};
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kTestMessage) {
            received = std::chrono::steady_clock::now();
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

TEST(ProcLibWait, WaitSecondsHandlesEventsPromptlyAndEndsOnTime) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Recorder::Procedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WaitRecorder";
    ::RegisterClassW(&wc);
    // HWND_MESSAGE creates a message-only window: it is never shown, but messages posted to it
    // reach Procedure once WaitSeconds dispatches them.
    HWND window = ::CreateWindowW(L"WaitRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    Recorder::received = {};
    ASSERT_TRUE(::PostMessageW(window, kTestMessage, 0, 0));
    const auto start = std::chrono::steady_clock::now();
    WaitSeconds(0.5f);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    // The wait may not end early (10 ms tolerance) and may overrun by under 300 ms. The posted
    // message must be handled within the first 100 ms, so the wait dispatches messages while it
    // waits, not only at its end.
    EXPECT_GE(elapsed, std::chrono::milliseconds(490));
    EXPECT_LT(elapsed, std::chrono::milliseconds(800));
    ASSERT_NE(Recorder::received, std::chrono::steady_clock::time_point{});
    EXPECT_LT(Recorder::received - start, std::chrono::milliseconds(100));
    ::DestroyWindow(window);
}

struct OsCase {
    DWORD platform, major, minor, build;
    const wchar_t* name;
    const wchar_t* version;
};

TEST(ProcLibOsVersion, NamesAndVersionTextsByPlatformAndVersion) {
    // Each row gives platform id, major, minor and build, then the expected name and version text.
    // The version is major, two-digit minor and build, so 6, 1, 7601 gives 6.01.7601. NT 6.2 and
    // 6.3 are also named Win7. For platform 1 only the low 16 bits of the build count, so
    // 0x040A08AE gives 2222.
    const OsCase cases[] = {
        {2, 6, 1, 7601, L"Win7", L"6.01.7601"},
        {2, 6, 2, 9200, L"Win7", L"6.02.9200"},
        {2, 6, 3, 9600, L"Win7", L"6.03.9600"},
        {2, 6, 0, 6002, L"Vista", L"6.00.6002"},
        {2, 5, 0, 2195, L"2000", L"5.00.2195"},
        {2, 5, 1, 2600, L"XP", L"5.01.2600"},
        {2, 5, 2, 3790, L"XP", L"5.02.3790"},
        {2, 4, 0, 1381, L"NT 4", L"4.00.1381"},
        {2, 3, 51, 1057, L"NT 3.51", L"3.51.1057"},
        {2, 10, 0, 19045, L"Win10", L"10.00.19045"},
        {2, 10, 0, 22631, L"Win10", L"10.00.22631"},
        {1, 4, 10, 0x040A08AE, L"98", L"4.10.2222"},
        {1, 4, 0, 950, L"95", L"4.00.950"},
        {1, 4, 90, 3000, L"Me", L"4.90.3000"},
        {3, 1, 0, 5, L"CE 1.0", L"1.00.5"},
        {3, 2, 0, 5, L"CE 2.0", L"2.00.5"},
        {3, 2, 1, 5, L"CE 2.1", L"2.01.5"},
        {3, 2, 11, 5, L"CE 3.0", L"2.11.5"},
        {3, 4, 0, 5, L"CE 3.0", L"4.00.5"},
        {0, 6, 1, 7601, L"unknown", L"6.01.7601"},
    };
    for (const auto& c : cases) {
        OSVERSIONINFOEXA info{};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwPlatformId = c.platform;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.dwBuildNumber = c.build;
        // servicePack starts non-empty so the check shows that DescribeOsVersion overwrites it
        // with the empty CSD text.
        std::wstring name, version, servicePack = L"old";
        DescribeOsVersion(&info, name, version, servicePack);
        EXPECT_EQ(name, c.name) << c.platform << " " << c.major << "." << c.minor;
        EXPECT_EQ(version, c.version) << c.platform << " " << c.major << "." << c.minor;
        EXPECT_EQ(servicePack, L"");
    }
}

TEST(ProcLibOsVersion, AnUnnamedNtVersionKeepsTheCallersName) {
    OSVERSIONINFOEXA info{};
    // Major 7 on platform 2 matches no named version, so the name passed in stays; minor and build
    // are zero, giving 7.00.0.
    info.dwPlatformId = 2;
    info.dwMajorVersion = 7;
    std::strcpy(info.szCSDVersion, "Service Pack 1");
    std::wstring name = L"given", version, servicePack;
    DescribeOsVersion(&info, name, version, servicePack);
    EXPECT_EQ(name, L"given");
    EXPECT_EQ(version, L"7.00.0");
    EXPECT_EQ(servicePack, L"Service Pack 1");
}

TEST(ProcLibOsVersion, AFailedCallGivesUnk) {
    std::wstring name = L"x", version = L"x", servicePack = L"x";
    // A null info takes the failure path: every output is reset, and the build is padded to four
    // digits, unlike the texts built from real fields.
    DescribeOsVersion(nullptr, name, version, servicePack);
    EXPECT_EQ(name, L"UNK");
    EXPECT_EQ(version, L"0.00.0000");
    EXPECT_EQ(servicePack, L"");
}

TEST(ProcLibOsVersion, TheRunningSystemUnderWineIsWin7ByDefault) {
    std::wstring name, version, servicePack;
    GetOSVersion(name, version, servicePack);
    // The default Wine prefix reports Windows 7 (6.1).
    EXPECT_EQ(name, L"Win7");
    // Only major and minor are checked, since the build differs between installs.
    EXPECT_TRUE(version.starts_with(L"6.01.")) << version;
}

TEST(ProcLibOsVersion, LoWordKeepsTheLowSixteenBits) {
    EXPECT_EQ(LoWord(0x040A08AE), 0x08AE);
    EXPECT_EQ(LoWord(0x0001FFFF), 0xFFFF);
    // -1 converts to an all-ones value, so its low word is 0xFFFF.
    EXPECT_EQ(LoWord(-1), 0xFFFF);
    EXPECT_EQ(LoWord(7), 7);
}

} // namespace
