// Reading the update information file and comparing versions, in process.
#include "update/AutoUpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace dr;

namespace {

// The running version that every case is compared against.
const ProgramVersion kRunning{2, 3, 2};

// currentVersion is the file's version field without its outer blanks, reported even when it is
// invalid. newer is true only for a valid version above kRunning.
struct FileCase {
    const wchar_t* name;
    const wchar_t* contents;
    bool found;
    const wchar_t* currentVersion;
    bool newer;
};

TEST(UpdateInfoFile, FindsTheProgramsLineAndComparesItsVersion) {
    // The name matches whole and in any case. A line counts only with exactly three fields; a
    // leading apostrophe, even after blanks, makes a comment. Only CR LF ends a line. Each part
    // must be a 16-bit whole number, and there must be three parts.
    const FileCase cases[] = {
        {L"name in capitals, blanks around the commas", L"DUSTRAVEN , 2.3.3 , notes\r\n", true,
         L"2.3.3", true},
        {L"same version", L"Dustraven,2.3.2,x\r\n", true, L"2.3.2", false},
        {L"newer revision", L"Dustraven,2.3.3,x", true, L"2.3.3", true},
        {L"newer minor beats an older revision", L"Dustraven,2.4.0,x", true, L"2.4.0", true},
        {L"newer major", L"Dustraven,3.0.0,x", true, L"3.0.0", true},
        {L"older revision", L"Dustraven,2.3.1,x", true, L"2.3.1", false},
        {L"older minor", L"Dustraven,2.2.9,x", true, L"2.2.9", false},
        {L"older major", L"Dustraven,1.9.9,x", true, L"1.9.9", false},
        {L"two parts", L"Dustraven,2.4,x", true, L"2.4", false},
        {L"four parts", L"Dustraven,2.4.0.1,x", true, L"2.4.0.1", false},
        {L"a comment line with a higher version is skipped",
         L"'Dustraven,9.9.9,x\r\nDustraven,2.3.2,x\r\n", true, L"2.3.2", false},
        {L"a comment after leading blanks is still a comment",
         L"   'Dustraven,9.9.9,x\r\nDustraven,2.3.2,x", true, L"2.3.2", false},
        {L"a four-field line with a higher version is skipped",
         L"Dustraven,9.9.9,x,y\r\nDustraven,2.3.2,x", true, L"2.3.2", false},
        {L"a two-field line is skipped", L"Dustraven,9.9.9\r\nDustraven,2.3.2,x", true, L"2.3.2",
         false},
        {L"only the first data line for the program counts",
         L"Dustraven,2.3.2,a\r\nDustraven,9.0.0,b\r\n", true, L"2.3.2", false},
        {L"other programs come first", L"Other,9.9.9,x\r\n dustraven,2.4.0,y", true, L"2.4.0",
         true},
        {L"blank lines are skipped", L"\r\n   \r\n\r\nDustraven , 2.4.0 , x \r\n", true, L"2.4.0",
         true},
        {L"bare LF: the whole file is one line",
         L"Dustraven,2.4.0,a\nOther,1.0.0,b\nThird,1.0.0,c\n", false, L"", false},
        {L"a bare CR does not end a line either", L"Other,1.0.0,a\rDustraven,2.4.0,b", false, L"",
         false},
        {L"empty file", L"", false, L"", false},
        {L"an error page instead of the file",
         L"<html><head><title>404 Not Found</title></head>\r\n<body>Not Found</body></html>\r\n",
         false, L"", false},
        {L"the name must match whole", L"Dustravenx,9.9.9,x\r\nDustraven.exe,9.9.9,y", false, L"",
         false},
        {L"blanks around the version parts", L"Dustraven, 2 . 4 . 0 ,x", true, L"2 . 4 . 0", true},
        {L"leading zeros", L"Dustraven,02.03.03,x", true, L"02.03.03", true},
        {L"a letter in a part", L"Dustraven,2.4a.0,x", true, L"2.4a.0", false},
        {L"an empty part", L"Dustraven,2..9,x", true, L"2..9", false},
        {L"an empty version", L"Dustraven,,x", true, L"", false},
        {L"a part above 16 bits", L"Dustraven,40000.0.0,x", true, L"40000.0.0", false},
        {L"a part far above 16 bits", L"Dustraven,2.3.99999999999999999999999,x", true,
         L"2.3.99999999999999999999999", false},
        {L"the largest 16-bit part", L"Dustraven,2.3.32767,x", true, L"2.3.32767", true},
        {L"a negative part", L"Dustraven,-3.0.0,x", true, L"-3.0.0", false},
    };
    for (const FileCase& c : cases) {
        const UpdateInfoOutcome outcome = ReadUpdateInfo(c.contents, L"Dustraven", kRunning);
        EXPECT_EQ(outcome.found, c.found) << c.name;
        EXPECT_EQ(outcome.currentVersion, c.currentVersion) << c.name;
        EXPECT_EQ(outcome.isNewer, c.newer) << c.name;
    }
}

// Surrounding spaces are trimmed, but a tab is not. One sign is allowed, and the range is
// -32768..32767. Anything else in the part, an empty part or a part out of range gives no value.
TEST(UpdateInfoFile, AVersionPartIsA16BitWholeNumber) {
    struct PartCase {
        const wchar_t* text;
        std::optional<int> value;
    };
    const PartCase cases[] = {
        {L"0", 0},      {L" 7 ", 7},     {L"+3", 3},   {L"-32768", -32768}, {L"32767", 32767},
        {L"32768", {}}, {L"-32769", {}}, {L"", {}},    {L"   ", {}},        {L"+", {}},
        {L"1e2", {}},   {L"0x10", {}},   {L"1 2", {}}, {L"\t5", {}},        {L"3.", {}},
    };
    for (const PartCase& c : cases) {
        // The text's address stands in for its name, because gtest cannot print a wide string
        // here.
        EXPECT_EQ(ReadVersionPart(c.text), c.value) << static_cast<const void*>(c.text);
    }
}

TEST(UpdateInfoFile, LongLinesAndMegabytesOfTextAreReadInLinearTime) {
    // 300,000 comment lines before the match, one 8 MB line of commas, one
    // 8 MB line without any separator: each read in well under a second.
    std::wstring manyLines;
    for (int i = 0; i < 300000; ++i) {
        manyLines += L"' comment line naming Dustraven,9.9.9,x\r\n";
    }
    manyLines += L"Dustraven,2.4.0,x\r\n";
    // 8,388,608 commas (8 << 20) make a line with far too many fields; the data line after it must
    // still be found.
    const std::wstring commas = std::wstring(8 << 20, L',') + L"\r\nDustraven,2.3.2,x";
    const std::wstring oneLine = std::wstring(8 << 20, L'a') + L"\r\nDustraven,2.3.3,x";

    const auto start = std::chrono::steady_clock::now();
    const UpdateInfoOutcome a = ReadUpdateInfo(manyLines, L"Dustraven", kRunning);
    const UpdateInfoOutcome b = ReadUpdateInfo(commas, L"Dustraven", kRunning);
    const UpdateInfoOutcome c = ReadUpdateInfo(oneLine, L"Dustraven", kRunning);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(a.found && a.isNewer);
    EXPECT_EQ(b.currentVersion, L"2.3.2");
    EXPECT_TRUE(c.found && c.isNewer);
    // Three seconds covers all three reads together.
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST(UpdateInfoFile, TheRunningProgramIsNamedAfterItsFileWithoutExtension) {
    // This test program is unit_tests.exe.
    EXPECT_EQ(RunningProgramName(), L"unit_tests");
    EXPECT_EQ(VersionText({2, 3, 2}), L"2.3.2");
    // Parts are joined with dots, without padding: 10, 0 and 7 give "10.0.7".
    EXPECT_EQ(VersionText({10, 0, 7}), L"10.0.7");
}

} // namespace
