// DeleteDirectory and DeleteFile on real folders under Wine, with the run's
// counters, the status box of a recorder and the real log file.
#include "cleanup/Deletion.h"
#include "common/FileProcs.h"
#include "tests/support/FileHolder.h"
#include "tests/support/UnixSide.h"
#include "tests/unit/CleanupFixture.h"

#include <functional>

using namespace dr;
using drtest::CleanupFixture;
using drtest::Exists;
using drtest::MakeDirs;
using drtest::TempDir;
using drtest::WriteFile;

namespace {

// Removes a test's link however the test ends, before its sandbox goes.
struct LinkGuard {
    std::wstring link;
    // Runs when the test ends, before the TempDir holding the link is destroyed, since RemoveTree
    // leaves links in place; RemoveLink refuses anything that does not list as a link.
    ~LinkGuard() { drtest::RemoveLink(link); }
};

// Expected log lines in ANSI, the form in which LogLines returns them.
std::vector<std::string> Lines(std::initializer_list<std::wstring> lines) {
    std::vector<std::string> ansi;
    for (const auto& line : lines) {
        ansi.push_back(drtest::Ansi(line));
    }
    return ansi;
}

class DeletionTest : public CleanupFixture {
  protected:
    std::wstring target = sandbox / L"T";

    // Every test starts with sandbox\T created and named as the run's target folder, which the
    // deletion keeps even when it is emptied.
    void SetUp() override {
        MakeDirs(target);
        state.TargetFolder = target;
    }
};

TEST_F(DeletionTest, TheFolderExampleLogsLineForLineWithAndWithoutDebug) {
    // The loop runs twice, so the files are written again and the state reset each round: the
    // first round leaves the target empty.
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "no debug");
        WriteFile(target + L"\\a.tmp", 3);
        WriteFile(target + L"\\sub\\b.tmp", 5);
        // The expected log order depends on a.tmp listing before sub.
        ASSERT_EQ(drtest::ListingOrder(target), (std::vector<std::wstring>{L"a.tmp", L"sub"}));
        state = {};
        state.TargetFolder = target;
        OpenLog(debug);

        DeleteDirectory(run, target);

        // File paths are logged relative to the target; sub is entered, emptied and then removed,
        // and its removal is logged after its files.
        std::vector<std::string> expected = Lines({
            L"  dele dir: " + target,
            L"    deleted file: \\a.tmp",
            L"  dele dir: " + target + L"\\sub",
            L"    deleted file: \\sub\\b.tmp",
            L"    deleted folder: \\sub",
        });
        // Debug mode adds one end line per folder, the innermost first.
        if (debug) {
            expected.push_back(drtest::Ansi(L"debug: end deletedirectory( " + target + L"\\sub)"));
            expected.push_back(drtest::Ansi(L"debug: end deletedirectory( " + target + L")"));
        }
        EXPECT_EQ(LogLines(), expected);
        EXPECT_EQ(state.TargetFileCount, 2);
        // 3 + 5 bytes from the two files.
        EXPECT_EQ(state.TargetByteCount, 8);
        EXPECT_EQ(state.TotalFileCount, 2);
        EXPECT_EQ(state.TotalByteCount, 8);
        EXPECT_TRUE(Exists(target));
        EXPECT_TRUE(drtest::ListingOrder(target).empty());
    }
}

TEST_F(DeletionTest, CountsAddToTheTotalsOfEarlierTargets) {
    WriteFile(target + L"\\x.tmp", 10);
    // The count starts at 7 and ends at 8, so the deletion adds to the target count rather than
    // resetting it.
    state.TargetFileCount = 7; // left from another target: the phases reset it, not the deletion
    state.TotalFileCount = 40;
    state.TotalByteCount = 1000;
    DeleteDirectory(run, target);
    EXPECT_EQ(state.TargetFileCount, 8);
    EXPECT_EQ(state.TotalFileCount, 41);
    // 1000 + 10: the totals grow by this target's 10 bytes.
    EXPECT_EQ(state.TotalByteCount, 1010);
    EXPECT_FALSE(LogExists()); // logging off: no log written
}

TEST_F(DeletionTest, AnEmptyOrMissingFolder) {
    OpenLog();
    DeleteDirectory(run, target); // empty target: kept, one line
    const std::wstring missing = sandbox / L"missing";
    DeleteDirectory(run, missing); // not the target: its letters read as AHRS
    state.TargetFolder = missing;
    DeleteDirectory(run, missing); // the target: nothing more
    // An empty target gives only its own line; a missing folder that is not the target gets a
    // hidden/sys failure line, while a missing target gets none.
    EXPECT_EQ(LogLines(), Lines({
                              L"  dele dir: " + target,
                              L"  dele dir: " + missing,
                              L"    delete failed - dir hidden/sys: " + missing,
                              L"  dele dir: " + missing,
                          }));
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(state.TotalFileCount, 0);
}

// Read-only, hidden and system files stay, uncounted and unlogged; their
// folder then stays, and which line says so depends on whether the last file
// of the listing was one of them.
TEST_F(DeletionTest, ProtectedFilesStayAndKeepTheirFolder) {
    // Each round rewrites the files and removes both folders at its end, so every kind starts from
    // the same tree.
    const DWORD kinds[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM};
    for (const DWORD kind : kinds) {
        SCOPED_TRACE(kind);
        state = {};
        state.TargetFolder = target;
        // "last": the protected file comes last in the listing; "first": a
        // plain file follows it.
        WriteFile(target + L"\\last\\a.tmp", 1);
        WriteFile(target + L"\\last\\z.tmp", 2);
        WriteFile(target + L"\\first\\a.tmp", 4);
        WriteFile(target + L"\\first\\z.tmp", 8);
        ASSERT_TRUE(::SetFileAttributesW((target + L"\\last\\z.tmp").c_str(), kind));
        ASSERT_TRUE(::SetFileAttributesW((target + L"\\first\\a.tmp").c_str(), kind));
        // Confirms that the protected z.tmp is the last entry of "last".
        ASSERT_EQ(drtest::ListingOrder(target + L"\\last"),
                  (std::vector<std::wstring>{L"a.tmp", L"z.tmp"}));
        OpenLog();

        DeleteDirectory(run, target);

        // first, listed before last, ends with the plain failure line; last, whose protected file
        // came last, ends with the hidden/sys one, whatever the kind.
        EXPECT_EQ(LogLines(), Lines({
                                  L"  dele dir: " + target,
                                  L"  dele dir: " + target + L"\\first",
                                  L"    deleted file: \\first\\z.tmp",
                                  L"    delete failed: " + target + L"\\first",
                                  L"  dele dir: " + target + L"\\last",
                                  L"    deleted file: \\last\\a.tmp",
                                  L"    delete failed - dir hidden/sys: " + target + L"\\last",
                              }));
        EXPECT_TRUE(Exists(target + L"\\last\\z.tmp"));
        EXPECT_TRUE(Exists(target + L"\\first\\a.tmp"));
        EXPECT_EQ(state.TargetFileCount, 2);
        // Only first\z.tmp (8 bytes) and last\a.tmp (1 byte) go: 2 files, 9 bytes.
        EXPECT_EQ(state.TargetByteCount, 9);
        drtest::RemoveTree(target + L"\\last");
        drtest::RemoveTree(target + L"\\first");
    }
}

TEST_F(DeletionTest, HiddenSystemAndReadOnlyFoldersAreEmptiedButKept) {
    const std::pair<const wchar_t*, DWORD> folders[] = {
        {L"hidden", FILE_ATTRIBUTE_HIDDEN},
        {L"readonly", FILE_ATTRIBUTE_READONLY},
        {L"system", FILE_ATTRIBUTE_SYSTEM},
        {L".dotted", 0}, // a name starting with "." lists as hidden under Wine
    };
    for (const auto& [name, attribute] : folders) {
        WriteFile(target + L"\\" + name + L"\\inner\\f.tmp", 1);
        if (attribute != 0) {
            // Folder attributes are set from the Unix side, since SetFileAttributes does not mark
            // a folder under Wine.
            ASSERT_TRUE(drtest::SetFolderAttributes(target + L"\\" + name, attribute));
        }
        // Each of the four folders must list with at least one protected bit, the dotted one
        // through its name alone.
        const DWORD set = ::GetFileAttributesW((target + L"\\" + name).c_str());
        ASSERT_NE(set & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY),
                  0u)
            << drtest::Ansi(name);
    }
    OpenLog();
    DeleteDirectory(run, target);
    const auto log = LogLines();
    for (const auto& [name, attribute] : folders) {
        const std::wstring folder = target + L"\\" + name;
        EXPECT_TRUE(Exists(folder)) << drtest::Ansi(name);
        EXPECT_FALSE(Exists(folder + L"\\inner")) << drtest::Ansi(name);
        EXPECT_NE(std::find(log.begin(), log.end(),
                            drtest::Ansi(L"    delete failed - dir hidden/sys: " + folder)),
                  log.end())
            << drtest::Ansi(name);
    }
    // One f.tmp per folder, four in all, is deleted even though each folder stays.
    EXPECT_EQ(state.TargetFileCount, 4);
}

TEST_F(DeletionTest, AFileHeldOpenByAnotherProcessIsReportedAsLockedAndNotCounted) {
    WriteFile(target + L"\\held.tmp", 100);
    WriteFile(target + L"\\free.tmp", 1);
    drtest::HeldFile held(target + L"\\held.tmp");
    ASSERT_TRUE(held.holding());
    // The lock check alone comes first: the file held by the other process reports locked and the
    // free one does not.
    EXPECT_TRUE(IsFileLocked(target + L"\\held.tmp"));
    EXPECT_FALSE(IsFileLocked(target + L"\\free.tmp"));
    OpenLog();

    DeleteDirectory(run, target);

    // The held file gets its own locked line with its full path, and the kept target adds no
    // failure line.
    EXPECT_EQ(LogLines(), Lines({
                              L"  dele dir: " + target,
                              L"    deleted file: \\free.tmp",
                              L"    delete failed - file locked: " + target + L"\\held.tmp",
                          }));
    EXPECT_TRUE(Exists(target + L"\\held.tmp"));
    // Only free.tmp is counted: 1 file, 1 byte.
    EXPECT_EQ(state.TargetFileCount, 1);
    EXPECT_EQ(state.TargetByteCount, 1);
}

TEST(FileProcs, IsFileLockedOnlyForAnExistingPlainFileInUse) {
    TempDir dir;
    WriteFile(dir / L"free.tmp", 1);
    WriteFile(dir / L"hidden.tmp", 1);
    ASSERT_TRUE(::SetFileAttributesW((dir / L"hidden.tmp").c_str(), FILE_ATTRIBUTE_HIDDEN));
    drtest::HeldFile held(dir / L"hidden.tmp");
    ASSERT_TRUE(held.holding());
    EXPECT_FALSE(IsFileLocked(dir / L"missing.tmp"));
    EXPECT_FALSE(IsFileLocked(dir / L"free.tmp"));
    EXPECT_FALSE(IsFileLocked(dir / L"hidden.tmp")); // not found by the plain-file lookup
    EXPECT_FALSE(IsFileLocked(dir.path()));
    EXPECT_TRUE(Exists(dir / L"free.tmp")); // looking does not delete or change it
    // WriteFile's single byte is "x", so the content is unchanged.
    EXPECT_EQ(drtest::ReadFile(dir / L"free.tmp"), "x");
}

// (Wine shows every file as archived.)
TEST(FileProcs, GetAttributeLettersInTheOrderAHRS) {
    TempDir dir;
    WriteFile(dir / L"f", 1);
    const std::pair<DWORD, const wchar_t*> cases[] = {
        {FILE_ATTRIBUTE_ARCHIVE, L"A"},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, L"AH"},
        {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, L"ARS"},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
             FILE_ATTRIBUTE_ARCHIVE,
         L"AHRS"},
    };
    // Whatever the combination, the letters come in the order A, H, R, S.
    for (const auto& [attributes, letters] : cases) {
        ASSERT_TRUE(::SetFileAttributesW((dir / L"f").c_str(), attributes));
        EXPECT_EQ(GetAttributeLetters(dir / L"f"), letters);
    }
    ::SetFileAttributesW((dir / L"f").c_str(), FILE_ATTRIBUTE_NORMAL);
    // A path that does not exist reads as all four letters.
    EXPECT_EQ(GetAttributeLetters(dir / L"missing"), L"AHRS");
    EXPECT_EQ(GetAttributeLetters(dir.path()), L""); // the directory bit adds nothing
    MakeDirs(dir / L"h");
    ASSERT_TRUE(
        drtest::SetFolderAttributes(dir / L"h", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // A folder marked from the Unix side reads with its two letters and no A.
    EXPECT_EQ(GetAttributeLetters(dir / L"h"), L"HS");
}

TEST(FileProcs, ApiDeleteFileAndApiRemoveDirectory) {
    TempDir dir;
    WriteFile(dir / L"full\\f", 1);
    MakeDirs(dir / L"empty");
    EXPECT_TRUE(ApiDeleteFile(dir / L"full\\f"));
    // A second delete of the same, now missing, file fails.
    EXPECT_FALSE(ApiDeleteFile(dir / L"full\\f"));
    EXPECT_TRUE(ApiRemoveDirectory(dir / L"empty"));
    EXPECT_FALSE(Exists(dir / L"empty"));
    WriteFile(dir / L"full\\g", 1);
    EXPECT_FALSE(ApiRemoveDirectory(dir / L"full")); // only an empty folder goes
    EXPECT_TRUE(Exists(dir / L"full\\g"));
}

// Under Wine, RemoveDirectory on a link removes the (empty) folder it points
// to: the procedure must refuse.
TEST(FileProcs, ApiRemoveDirectoryNeverRemovesALinkOrWhatItPointsTo) {
    TempDir dir;
    MakeDirs(dir / L"pointed");
    ASSERT_TRUE(drtest::MakeLink(dir / L"link", dir / L"pointed"));
    LinkGuard guard{dir / L"link"};
    EXPECT_FALSE(ApiRemoveDirectory(dir / L"link"));
    EXPECT_TRUE(Exists(dir / L"pointed"));
    EXPECT_TRUE(Exists(dir / L"link"));
}

// A link inside the tree to a folder outside it: neither entered nor
// removed, whatever it points to stays, and the log says so.
TEST_F(DeletionTest, ALinkToAFolderOutsideIsNeitherEnteredNorRemoved) {
    const std::wstring outside = sandbox / L"outside";
    WriteFile(outside + L"\\keep.txt", 5);
    WriteFile(outside + L"\\deeper\\keep2.txt", 5);
    WriteFile(target + L"\\a.tmp", 1);
    WriteFile(target + L"\\sub\\b.tmp", 1);
    // One link sits in the target itself and another in sub, both to the same outside folder.
    ASSERT_TRUE(drtest::MakeLink(target + L"\\link", outside));
    LinkGuard rootLink{target + L"\\link"};
    ASSERT_TRUE(drtest::MakeLink(target + L"\\sub\\inner", outside));
    LinkGuard innerLink{target + L"\\sub\\inner"};
    const auto listed = LookUpEntry(target + L"\\link");
    // The link must list as a folder and a reparse point, so that the deletion meets it as a
    // folder link.
    ASSERT_TRUE(listed && IsReparsePoint(listed->attributes) && IsFolder(listed->attributes));
    OpenLog();

    DeleteDirectory(run, target);

    // Each link gets a line and stays; sub still holds its link, so sub's removal fails, while the
    // target is kept without a failure line.
    EXPECT_EQ(LogLines(), Lines({
                              L"  dele dir: " + target,
                              L"    deleted file: \\a.tmp",
                              L"    link left in place: " + target + L"\\link",
                              L"  dele dir: " + target + L"\\sub",
                              L"    deleted file: \\sub\\b.tmp",
                              L"    link left in place: " + target + L"\\sub\\inner",
                              L"    delete failed: " + target + L"\\sub",
                          }));
    EXPECT_EQ(drtest::ReadFile(outside + L"\\keep.txt"), "xxxxx");
    EXPECT_EQ(drtest::ReadFile(outside + L"\\deeper\\keep2.txt"), "xxxxx");
    EXPECT_TRUE(Exists(target + L"\\link"));
    EXPECT_TRUE(Exists(target + L"\\sub\\inner"));
    // Only a.tmp and sub\b.tmp are counted; nothing outside is.
    EXPECT_EQ(state.TargetFileCount, 2);
}

TEST_F(DeletionTest, ATargetThatIsItselfALinkIsNotEntered) {
    const std::wstring outside = sandbox / L"outside";
    WriteFile(outside + L"\\keep.txt", 5);
    const std::wstring linked = sandbox / L"Temp";
    ASSERT_TRUE(drtest::MakeLink(linked, outside));
    LinkGuard guard{linked};
    state.TargetFolder = linked;
    OpenLog();
    DeleteDirectory(run, linked);
    const auto log = LogLines();
    // The target is logged, found to be a link and left; no file is counted and the outside file
    // keeps its five bytes.
    EXPECT_EQ(log, (std::vector<std::string>{
                       drtest::Ansi(L"  dele dir: " + linked),
                       drtest::Ansi(L"    link left in place: " + linked),
                   }));
    EXPECT_EQ(state.TargetFileCount, 0);
    EXPECT_EQ(drtest::ReadFile(outside + L"\\keep.txt"), "xxxxx");
    EXPECT_TRUE(Exists(outside));
}

// Names the ANSI calls cannot handle: Unicode beyond the code page, a dot or
// a blank at the end, reserved device names, and paths over 260 characters.
TEST_F(DeletionTest, UnusualNamesAndLongPathsAreDeleted) {
    // Three 100-character folders push the path past 300 characters, beyond the 260 that the ANSI
    // calls handle.
    const std::wstring deep = target + L"\\" + std::wstring(100, L'd') + L"\\" +
                              std::wstring(100, L'e') + L"\\" + std::wstring(100, L'f');
    ASSERT_GT(deep.size(), 300u);
    const std::wstring files[] = {
        target + L"\\\u65e5\u672c\u8a9e.tmp",
        target + L"\\\u03a9mega\\caf\u00e9.tmp",
        target + L"\\trail.",
        target + L"\\blank ",
        target + L"\\con",
        target + L"\\nul.txt",
        target + L"\\aux\\prn",
        target + L"\\dir.\\inside.tmp",
        deep + L"\\long.tmp",
    };
    for (const auto& file : files) {
        WriteFile(file, 2);
        ASSERT_TRUE(Exists(file)) << drtest::Ansi(file);
    }
    OpenLog();

    DeleteDirectory(run, target);

    for (const auto& file : files) {
        EXPECT_FALSE(Exists(file)) << drtest::Ansi(file);
    }
    EXPECT_TRUE(drtest::ListingOrder(target).empty());
    // Nine files of 2 bytes each: 9 files and 18 bytes.
    EXPECT_EQ(state.TargetFileCount, static_cast<std::int64_t>(std::size(files)));
    EXPECT_EQ(state.TargetByteCount, 2 * static_cast<std::int64_t>(std::size(files)));
    const auto log = LogLines();
    // A name outside the code page appears in the ANSI log with a question mark for each such
    // character.
    EXPECT_NE(std::find(log.begin(), log.end(), "    deleted file: \\???.tmp"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "    deleted file: \\trail."), log.end());
    // aux, a reserved device name, is removed as a folder once prn inside it is gone.
    EXPECT_NE(std::find(log.begin(), log.end(), "    deleted folder: \\aux"), log.end());
    // No entry of any kind may produce a failure line.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.find("failed") != line.npos; }),
        0);
}

TEST_F(DeletionTest, AFileOfThreeGibibytesIsCountedWithItsTrueLength) {
    const std::wstring big = target + L"\\a\\big.tmp";
    MakeDirs(target + L"\\a");
    {
        // Extended without writing: sparse on Linux, so it takes no room.
        HANDLE file = ::CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // 3 << 30 is 3,221,225,472 bytes, more than 32 bits hold.
        size.QuadPart = 3LL << 30;
        ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::SetEndOfFile(file));
        ::CloseHandle(file);
    }
    WriteFile(target + L"\\a\\small.tmp", 7); // after the big one in the listing
    WriteFile(target + L"\\b\\after.tmp", 1);
    // The total starts at 2 GiB, so the expected 5 GiB + 8 also checks a sum past 32 bits.
    state.TotalByteCount = (2LL << 30);

    DeleteDirectory(run, target);

    EXPECT_FALSE(Exists(big));
    EXPECT_TRUE(drtest::ListingOrder(target).empty());
    EXPECT_EQ(state.TargetFileCount, 3);
    // 3 GiB plus small.tmp's 7 bytes and after.tmp's 1 byte; the big file must not spoil the count
    // of the files after it.
    EXPECT_EQ(state.TargetByteCount, (3LL << 30) + 8);
    EXPECT_EQ(state.TotalByteCount, (5LL << 30) + 8);
}

// A recorder that also acts when the status box changes, that is at every
// 100th file: something else deletes entries the listing has already seen.
class StatusHookRecorder : public drtest::RecorderHost {
  public:
    using RecorderHost::RecorderHost;
    std::function<void()> onStatus;
    void SetStatus(const std::wstring& text) override {
        RecorderHost::SetStatus(text);
        if (onStatus) {
            // std::exchange clears the hook before calling it, so it runs only once, at the first
            // status change.
            std::exchange(onStatus, nullptr)();
        }
    }
};

class VanishTest : public DeletionTest {
  protected:
    StatusHookRecorder hooked{&globals};
    // A second run context shares the fixture's globals, state and values but reports to the
    // hooked recorder.
    RunContext hookedRun{globals, state, values, hooked};
};

TEST_F(VanishTest, EntriesThatVanishAfterTheListingArePassedOverAndTheRestIsHandled) {
    // 250 files named f000 to f249, so a passes its 100th file and the hook fires while a is being
    // handled.
    for (int i = 0; i < 250; ++i) {
        wchar_t name[16];
        ::wsprintfW(name, L"f%03d.tmp", i);
        WriteFile(target + L"\\a\\" + name, 1);
    }
    WriteFile(target + L"\\b\\x.tmp", 1);
    WriteFile(target + L"\\b\\y.tmp", 1);
    WriteFile(target + L"\\c\\z.tmp", 1);
    const auto order = drtest::ListingOrder(target + L"\\a");
    ASSERT_EQ(order.size(), 250u);
    // b must follow a in the listing, so b is removed after the target's listing has seen it.
    ASSERT_EQ(drtest::ListingOrder(target), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    hooked.onStatus = [&] {
        // Listing positions 150 to 199: 50 files that a has already listed but not yet reached.
        for (size_t i = 150; i < 200; ++i) {
            ::DeleteFileW((target + L"\\a\\" + order[i]).c_str());
        }
        drtest::RemoveTree(target + L"\\b");
    };
    OpenLog();

    DeleteDirectory(hookedRun, target);

    EXPECT_TRUE(drtest::ListingOrder(target).empty()); // a and c emptied and removed
    EXPECT_EQ(state.TargetFileCount, 201);             // 200 of a, 1 of c
    const auto log = LogLines();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.find("failed") != line.npos; }),
        0);
    // b still gets its entry line, though its folder is gone by the time it is reached.
    EXPECT_NE(std::find(log.begin(), log.end(), drtest::Ansi(L"  dele dir: " + target + L"\\b")),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "    deleted file: \\c\\z.tmp"), log.end());
}

TEST_F(DeletionTest, ProgressDotsEveryHundredFilesFromOneToNineThenAgain) {
    struct Case {
        int files;
        std::vector<std::wstring> dots; // the status box after each change
    };
    // 99 files change nothing; 1000 files change the box ten times, the dots growing to nine and
    // then starting again from one.
    const Case cases[] = {
        {99, {}},
        {100, {L"."}},
        {1000,
         {L".", L"..", L"...", L"....", L".....", L"......", L".......", L"........", L".........",
          L"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        // The files of an earlier case are gone, deleted by that case's run, so each case holds
        // only its own files.
        for (int i = 0; i < c.files; ++i) {
            WriteFile(target + L"\\f" + std::to_wstring(i), 0);
        }
        host.statuses.clear();
        host.status = L"Deleting files for [bob] ";
        // Reset so that each case counts from zero and the count check below sees only its own
        // files.
        state.TargetFileCount = 0;

        DeleteDirectory(run, target);

        std::vector<std::wstring> expected;
        for (const auto& dots : c.dots) {
            // Each change shows the base text set above, followed by the dots.
            expected.push_back(L"Deleting files for [bob] " + dots);
        }
        EXPECT_EQ(host.statuses, expected);
        EXPECT_EQ(state.TargetFileCount, c.files);
    }
}

TEST_F(DeletionTest, DeleteFileDeletesOnePlainFileAndPassesOverTheRest) {
    WriteFile(target + L"\\XPC.mfl", 6);
    WriteFile(target + L"\\ro.mfl", 6);
    ASSERT_TRUE(::SetFileAttributesW((target + L"\\ro.mfl").c_str(), FILE_ATTRIBUTE_READONLY));
    MakeDirs(target + L"\\folder.mfl");
    OpenLog();
    DeleteFile(run, target + L"\\XPC.mfl");
    DeleteFile(run, target + L"\\XUL.mfl"); // not there
    DeleteFile(run, target + L"\\ro.mfl");
    DeleteFile(run, target + L"\\folder.mfl");
    // Only the existing plain file is deleted and logged; the missing, read-only and folder names
    // pass silently.
    EXPECT_EQ(LogLines(), Lines({L"    deleted file: \\XPC.mfl"}));
    EXPECT_EQ(state.TargetFileCount, 1);
    // 1 file and its 6 bytes.
    EXPECT_EQ(state.TargetByteCount, 6);
    EXPECT_TRUE(Exists(target + L"\\ro.mfl"));
    EXPECT_TRUE(Exists(target + L"\\folder.mfl"));
}

} // namespace
