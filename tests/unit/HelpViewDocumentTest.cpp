/*
 * Checks the helper that opens a document in its registered viewer. Two string helpers are tested
 * first on their own. ViewDocument is then tested end to end. A missing file, a type with no
 * viewer and a viewer that cannot start each raise a box titled Oops, which a MessageBoxCatcher
 * captures and ExpectOops checks. FileType registers a temporary association under the machine's
 * classes so that one test can launch a recorder program and read back the arguments it got.
 */
#include "common/ViewDocument.h"
#include "tests/support/HelpMessageBox.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/HelpRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace dr;
using drtest::MessageBoxCatcher;
using drtest::TempDir;

namespace {

// The extension is whatever follows the last dot, with no regard for backslashes.
// "C:\my.docs\notes" gives "docs\notes" because its only dot sits in a folder name. A trailing
// dot, or no dot at all, gives an empty extension.
TEST(HelpViewDocument, GetFileExtensionTakesWhatFollowsTheLastDot) {
    const struct {
        const wchar_t* text;
        const wchar_t* extension;
    } cases[] = {
        {L"archive.tar.gz", L"gz"},
        {L"ends in a dot.", L""},
        {L"no dot at all", L""},
        {L"", L""},
        {L".profile", L"profile"},
        {L"C:\\my.docs\\notes", L"docs\\notes"}, // a dot in a folder name counts
        {L"C:\\Program Files\\Dustraven\\Readme.TXT", L"TXT"},
        {L"a.b", L"b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileExtension(c.text), c.extension) << c.text;
    }
}

TEST(HelpViewDocument, StripNullsRemovesEveryNulAndKeepsTheRestInOrder) {
    using namespace std::string_literals;
    EXPECT_EQ(StripNulls(L""), L"");
    // The s suffix builds a std::wstring that keeps its embedded NULs; a plain wide literal would
    // end at the first NUL.
    EXPECT_EQ(StripNulls(L"\0"s), L"");
    // Worked case: "C:\x", NUL, "y.exe", NUL, NUL loses all three NULs, and the remaining pieces
    // join in order to "C:\xy.exe".
    EXPECT_EQ(StripNulls(L"C:\\x\0y.exe\0\0"s), L"C:\\xy.exe");
    EXPECT_EQ(StripNulls(L"\0a\0 b \0"s), L"a b ");
    EXPECT_EQ(StripNulls(L"no nuls"), L"no nuls");
}

// A file type of its own for one test, opened by `command`. Wine 8 takes
// file types from the machine's classes only, not from the user's.
class FileType {
  public:
    // Two keys are written. The extension key's default value names "DrTest" plus the extension
    // without its first character, so ".drtestview" gives "DrTestdrtestview". That name's
    // shell\open\command default value then holds the command line. The extension must begin with
    // a dot, because substr(1) drops whatever its first character is.
    FileType(const std::wstring& extension, const std::wstring& command)
        : type_(L"Software\\Classes\\" + extension, HKEY_LOCAL_MACHINE),
          program_(L"Software\\Classes\\DrTest" + extension.substr(1), HKEY_LOCAL_MACHINE) {
        type_.SetText(L"", L"", L"DrTest" + extension.substr(1));
        program_.SetText(L"shell\\open\\command", L"", command);
    }

  private:
    drtest::ScopedKey type_;
    drtest::ScopedKey program_;
};

// Holds the checks common to every error box ViewDocument shows: the exact title and text, the
// stock exclamation icon and a single OK button.
void ExpectOops(const drtest::CaughtBox& box, const std::wstring& text) {
    EXPECT_EQ(box.title, L"Oops");
    EXPECT_EQ(box.text, text);
    // LoadIconW with a null module returns the shared system icon handle, so equal handles mean
    // the same stock icon.
    EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_EXCLAMATION));
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
}

// The file is never created, so the message must carry the whole path that was passed in, not just
// the file name.
TEST(HelpViewDocument, AMissingDocumentIsNamedWithItsFullPath) {
    TempDir dir;
    const std::wstring path = dir / L"readme.txt";
    // The catcher is armed before the call so that a box titled Oops shown during ViewDocument is
    // captured; Wait hands it back, and the ASSERT fails the test if none arrived.
    MessageBoxCatcher catcher(L"Oops");
    ViewDocument(path);
    const auto box = catcher.Wait();
    ASSERT_TRUE(box);
    ExpectOops(*box, L"Could not locate file " + path);
}

// The type in the message is the extension in upper case. A name with no dot has an empty type,
// which leaves two blanks between "type" and "-".
TEST(HelpViewDocument, ADocumentWithoutViewerNamesItsTypeInUpperCase) {
    const struct {
        const wchar_t* name;
        const wchar_t* type;
    } cases[] = {
        {L"notes.drnoviewer", L"DRNOVIEWER"},
        {L"NOTES", L""}, // no dot: the type is empty, two blanks in a row
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::wstring path = dir / c.name;
        drtest::WriteFile(path, std::string_view("text"));
        MessageBoxCatcher catcher(L"Oops");
        ViewDocument(path);
        const auto box = catcher.Wait();
        ASSERT_TRUE(box) << c.name;
        ExpectOops(*box,
                   std::wstring(L"There is no viewer currently installed for files of type ") +
                       c.type + L" - file can not be viewed.");
    }
}

// Blanks appear in both a folder name and the file name. The quoted %1 in the command must reach
// the viewer as one argument equal to the full path.
TEST(HelpViewDocument, TheViewerGetsAPathWithBlanksAsOneArgument) {
    TempDir dir;
    // A recorder program is placed in the temp folder; WaitForRecord later returns the argument
    // list it was started with, or nothing if it never ran.
    const std::wstring viewer = drtest::MakeRecorder(dir / L"viewer", L"viewer.exe");
    FileType type(L".drtestview", L"\"" + viewer + L"\" \"%1\"");
    const std::wstring path = dir / L"a folder with blanks\\my notes.drtestview";
    drtest::WriteFile(path, std::string_view("text"));

    MessageBoxCatcher catcher(L"Oops");
    ViewDocument(path);
    const auto arguments = drtest::WaitForRecord(viewer);
    ASSERT_TRUE(arguments) << "the viewer was not started";
    ASSERT_EQ(arguments->size(), 2u);
    // Argument 0 is compared without regard to letter case, so only the path itself, not its
    // casing, has to match the registered program.
    EXPECT_EQ(_wcsicmp((*arguments)[0].c_str(), viewer.c_str()), 0) << (*arguments)[0];
    EXPECT_EQ((*arguments)[1], path);
    // A launch that succeeds shows no error box, so the catcher holds nothing.
    EXPECT_TRUE(catcher.Caught().empty());
}

// A file that is not a program makes the launch fail. The message embeds a number from the system,
// and the test only requires that number to be non-empty and no greater than 32.
TEST(HelpViewDocument, AViewerThatCannotStartIsReportedWithTheSystemsCode) {
    TempDir dir;
    // Found by the association, but not a program.
    const std::wstring viewer = dir / L"broken viewer.exe";
    drtest::WriteFile(viewer, std::string_view("not a program"));
    FileType type(L".drtestbroken", L"\"" + viewer + L"\" \"%1\"");
    const std::wstring path = dir / L"doc.drtestbroken";
    drtest::WriteFile(path, std::string_view("text"));

    MessageBoxCatcher catcher(L"Oops");
    ViewDocument(path);
    const auto box = catcher.Wait();
    ASSERT_TRUE(box);
    const std::wstring prefix = L"Error ";
    const std::wstring suffix = L" encountered when attempting to open " + path;
    ASSERT_TRUE(box->text.starts_with(prefix) && box->text.ends_with(suffix)) << box->text;
    // The code is the text between the fixed prefix and suffix. For example, "Error 2 encountered
    // when attempting to open <path>" gives "2".
    const std::wstring code =
        box->text.substr(prefix.size(), box->text.size() - prefix.size() - suffix.size());
    ASSERT_FALSE(code.empty());
    EXPECT_LE(std::stoi(code), 32) << code;
    // The text was already checked by its shape, so passing it back in leaves ExpectOops to verify
    // only the title, icon and buttons.
    ExpectOops(*box, box->text);
}

} // namespace
