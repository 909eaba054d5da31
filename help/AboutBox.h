// The About box's texts, taken at run time from the program's own version
// information.
#pragma once

#include "common/Handle.h"

#include <windows.h>

#include <string>

namespace dr {

// Control ids of the labels SetAboutInfo fills, on whatever window it is given.
inline constexpr int kLblTitle = 101;
inline constexpr int kLblVersion = 102;
inline constexpr int kLblDescription = 103;

// The fields of a version resource that the About box shows.
struct AboutInfo {
    std::wstring ProductName;
    std::wstring FileDescription;
    std::wstring CompanyName;
    std::wstring LegalCopyright;
    int Major = 0;
    int Minor = 0;
    int Revision = 0; // the last of the file version's four numbers
};

// Reads the version resource of `module` (the running program when null).
// Fields the resource lacks stay empty or 0.
AboutInfo ReadAboutInfo(HMODULE module = nullptr);

// "Version 2.3 build 002"; without " build ..." when the revision is 0.
std::wstring GetVersionText(int major, int minor, int revision);
// The version line of the running program.
std::wstring GetVersionText();

// The title line: "ProductName - FileDescription", or the product name alone
// when both are the same (compared case-sensitively).
std::wstring AboutTitleText(const AboutInfo& info);
// The company name (as it is), an empty line and the legal notice; the legal
// notice alone when the company name is blank.
std::wstring AboutDescriptionText(const AboutInfo& info);

// Sets the window's caption to "About <title>" and fills its labels
// kLblTitle (in bold), kLblVersion and kLblDescription; a label the window
// lacks is passed over. `titleFont` receives the bold font and must live as
// long as the window.
void SetAboutInfo(HWND window, const AboutInfo& info, GdiObject& titleFont);
// The same with the running program's own version information.
void SetAboutInfo(HWND window, GdiObject& titleFont);

} // namespace dr
