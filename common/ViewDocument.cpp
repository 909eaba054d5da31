#include "common/ViewDocument.h"

#include "common/ProcLib.h"
#include "common/Text.h"
#include "common/Window.h"
#include "settings/Settings.h"

#include <windows.h>
#include <shellapi.h>

namespace dr {

namespace {

constexpr wchar_t kTitle[] = L"Oops";

// The shell's codes of 32 and below are errors.
bool ShellSucceeded(INT_PTR code) {
    return code > 32;
}

void Complain(HWND owner, const std::wstring& text) {
    ShowMessage(owner, text, kTitle, MB_ICONEXCLAMATION);
}

} // namespace

void ViewDocument(const std::wstring& path) {
    HWND owner = ::GetActiveWindow();
    if (!FileExists(path)) {
        Complain(owner, L"Could not locate file " + path);
        return;
    }

    // FindExecutable writes up to MAX_PATH characters; the blanks after its
    // terminating NUL are trimmed off below.
    std::wstring found(MAX_PATH + 1, L' ');
    const INT_PTR lookup =
        reinterpret_cast<INT_PTR>(::FindExecutableW(path.c_str(), nullptr, found.data()));
    if (!ShellSucceeded(lookup)) {
        Complain(owner, L"There is no viewer currently installed for files of type " +
                            ToUpper(GetFileExtension(path)) + L" - file can not be viewed.");
        return;
    }
    const std::wstring program = TrimBoth(StripNulls(found));

    // The program found is started explicitly, with the document as its one
    // quoted argument, so that a path with blanks arrives whole.
    const std::wstring argument = L"\"" + path + L"\"";
    const INT_PTR started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner, L"open", program.c_str(), argument.c_str(), nullptr, SW_SHOWNORMAL));
    if (!ShellSucceeded(started)) {
        Complain(owner, L"Error " + std::to_wstring(started) +
                            L" encountered when attempting to open " + path);
    }
}

std::wstring GetFileExtension(std::wstring_view text) {
    const size_t dot = text.rfind(L'.');
    if (dot == std::wstring_view::npos || dot + 1 >= text.size()) {
        return {};
    }
    return std::wstring(text.substr(dot + 1));
}

std::wstring StripNulls(std::wstring_view text) {
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        if (c != L'\0') {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace dr
