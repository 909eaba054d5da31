/*
 * Builds the About box's texts from a module's version resource. ReadAboutInfo finds the module's
 * file, loads its version block, takes the numbers from the fixed part and four strings from the
 * first listed translation. The text functions format those fields. SetAboutInfo writes them to a
 * window's caption and labels, giving the title label a bold font that the caller's titleFont
 * holds.
 */
#include "help/AboutBox.h"

#include "common/ProcLib.h"
#include "common/Window.h"

#include <cstdio>
#include <vector>

namespace dr {

namespace {

std::wstring ModulePath(HMODULE module) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A length equal to the buffer size means the path was cut short, so the buffer doubles
        // (260, 520, 1040, ...) until the whole path fits. A length of 0 is a failure and gives an
        // empty path.
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring QueryString(const std::vector<BYTE>& block, const std::wstring& language,
                         const wchar_t* name) {
    // The query reads, for example, \StringFileInfo\<language>\ProductName, where the language
    // part is the eight hex digits of a translation.
    const std::wstring query = L"\\StringFileInfo\\" + language + L"\\" + name;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || value == nullptr ||
        length == 0) {
        return {};
    }
    // The length counts the terminating NUL, when there is one.
    std::wstring text(static_cast<const wchar_t*>(value), length);
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos) {
        text.resize(nul);
    }
    return text;
}

HFONT BoldCopy(HFONT font) {
    LOGFONTW face{};
    // When there is no readable font, the stock GUI font is made bold instead; the caller owns the
    // returned font.
    if (font == nullptr || ::GetObjectW(font, sizeof(face), &face) == 0) {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    }
    face.lfWeight = FW_BOLD;
    return ::CreateFontIndirectW(&face);
}

void SetLabel(HWND window, int id, const std::wstring& text) {
    if (HWND label = ::GetDlgItem(window, id)) {
        ::SetWindowTextW(label, text.c_str());
    }
}

} // namespace

AboutInfo ReadAboutInfo(HMODULE module) {
    AboutInfo info;
    const std::wstring path = ModulePath(module);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return info;
    }
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return info;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
        fixed != nullptr && length >= sizeof(VS_FIXEDFILEINFO)) {
        info.Major = HIWORD(fixed->dwFileVersionMS);
        info.Minor = LOWORD(fixed->dwFileVersionMS);
        info.Revision = LOWORD(fixed->dwFileVersionLS);
    }

    // The strings of the first language the resource lists.
    std::wstring language = L"040904b0";
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    // The default language string stays when the resource lists no translations.
    if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void**>(&translations), &length) &&
        translations != nullptr && length >= sizeof(Translation)) {
        wchar_t name[9];
        // Eight lowercase hex digits, four for the language and four for the code page, fill name
        // together with its NUL.
        std::swprintf(name, 9, L"%04x%04x", translations->language, translations->codePage);
        language = name;
    }
    info.ProductName = QueryString(block, language, L"ProductName");
    info.FileDescription = QueryString(block, language, L"FileDescription");
    info.CompanyName = QueryString(block, language, L"CompanyName");
    info.LegalCopyright = QueryString(block, language, L"LegalCopyright");
    return info;
}

std::wstring GetVersionText(int major, int minor, int revision) {
    std::wstring text = L"Version " + std::to_wstring(major) + L"." + std::to_wstring(minor);
    if (revision > 0) {
        std::wstring build = std::to_wstring(revision);
        // The build number is padded to at least three digits: 2 becomes "002", while 1234 stays
        // as it is.
        if (build.size() < 3) {
            build.insert(0, 3 - build.size(), L'0');
        }
        text += L" build " + build;
    }
    return text;
}

std::wstring GetVersionText() {
    const AboutInfo info = ReadAboutInfo();
    return GetVersionText(info.Major, info.Minor, info.Revision);
}

std::wstring AboutTitleText(const AboutInfo& info) {
    if (info.ProductName != info.FileDescription) {
        return info.ProductName + L" - " + info.FileDescription;
    }
    return info.ProductName;
}

std::wstring AboutDescriptionText(const AboutInfo& info) {
    if (!TrimBoth(info.CompanyName).empty()) {
        return info.CompanyName + L"\r\n\r\n" + info.LegalCopyright;
    }
    return info.LegalCopyright;
}

void SetAboutInfo(HWND window, const AboutInfo& info, GdiObject& titleFont) {
    ::SetWindowTextW(window, (std::wstring(L"About ") + kAppTitle).c_str());
    if (HWND title = ::GetDlgItem(window, kLblTitle)) {
        ::SetWindowTextW(title, AboutTitleText(info).c_str());
        // The label may already carry a bold font of an earlier call.
        HFONT current = reinterpret_cast<HFONT>(::SendMessageW(title, WM_GETFONT, 0, 0));
        // A label that already carries the font held in titleFont is left alone, so repeated calls
        // make no new fonts. Otherwise the bold copy is set on the label first and then kept in
        // titleFont.
        if (current == nullptr || current != titleFont.get()) {
            GdiObject bold(BoldCopy(current));
            ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(bold.get()), TRUE);
            titleFont = std::move(bold);
        }
    }
    SetLabel(window, kLblVersion, GetVersionText(info.Major, info.Minor, info.Revision));
    SetLabel(window, kLblDescription, AboutDescriptionText(info));
}

void SetAboutInfo(HWND window, GdiObject& titleFont) {
    SetAboutInfo(window, ReadAboutInfo(), titleFont);
}

} // namespace dr
