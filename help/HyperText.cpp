/*
 * Turns static labels into links. CreateHyper records a Look for each label and subclasses the
 * label and, once per parent, the parent window, both under an id taken from this object's
 * address. The parent's procedure paints link text in the Look's colour and turns a click on the
 * current target label into OnClick, which opens the label's text through Open and marks the link
 * visited. The label's procedure keeps an underlined copy of whatever font it is given. Forget
 * drops the records when a label or parent is destroyed, and the destructor unhooks windows still
 * alive.
 */
#include "help/HyperText.h"

#include "common/Pointer.h"
#include "common/Text.h"
#include "common/Window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace dr {

namespace {

INT_PTR ShellOpen(const std::wstring& target) {
    return reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

HFONT UnderlinedCopy(HFONT font) {
    LOGFONTW face{};
    if (font == nullptr || ::GetObjectW(font, sizeof(face), &face) == 0) {
        ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof(face), &face);
    }
    face.lfUnderline = TRUE;
    return ::CreateFontIndirectW(&face);
}

UINT_PTR SubclassId(const HyperText* self) {
    // Using the object's address as the id lets several HyperText objects subclass the same window
    // without replacing each other.
    return reinterpret_cast<UINT_PTR>(self);
}

} // namespace

HyperText::HyperText() : Open(ShellOpen) {
    SetAppPointer(MousePointer::Default);
}

HyperText::~HyperText() {
    // Windows that outlive the object go back to their own behaviour.
    for (const Look& look : looks_) {
        // Each surviving label gets back the font it had before it became a link.
        if (::IsWindow(look.label)) {
            ::RemoveWindowSubclass(look.label, &HyperText::LabelProc, SubclassId(this));
            ::SendMessageW(look.label, WM_SETFONT, reinterpret_cast<WPARAM>(look.original), FALSE);
        }
    }
    for (HWND parent : parents_) {
        if (::IsWindow(parent)) {
            ::RemoveWindowSubclass(parent, &HyperText::ParentProc, SubclassId(this));
        }
    }
}

void HyperText::CreateHyper(HWND label) {
    HWND parent = ::GetParent(label);
    Look* look = FindLook(label);
    // A label seen before only has its colour reset to LinkColor and becomes the target again.
    if (look == nullptr) {
        const HFONT original = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
        looks_.push_back({label, parent, LinkColor, original, GdiObject()});
        look = &looks_.back();
        ::SetWindowSubclass(label, &HyperText::LabelProc, SubclassId(this),
                            reinterpret_cast<DWORD_PTR>(this));
        if (std::find(parents_.begin(), parents_.end(), parent) == parents_.end()) {
            parents_.push_back(parent);
            ::SetWindowSubclass(parent, &HyperText::ParentProc, SubclassId(this),
                                reinterpret_cast<DWORD_PTR>(this));
        }
        // LabelProc puts the underlined copy in its place.
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(original), TRUE);
    }
    look->color = LinkColor;
    // Only the label named last becomes the target; clicks and pointer moves on the other labels
    // are ignored.
    mlblTarget = label;
    ::InvalidateRect(label, nullptr, TRUE);
}

void HyperText::OnClick() {
    HWND label = mlblTarget;
    const int length = ::GetWindowTextLengthW(label);
    std::wstring target(static_cast<size_t>(length) + 1, L'\0');
    target.resize(static_cast<size_t>(::GetWindowTextW(label, target.data(), length + 1)));
    if (Contains(target, L"@")) {
        target.insert(0, L"mailto:");
    }

    // Results above 32 mean success, as with ShellExecute.
    if (Open(target) > 32) {
        // The open call may have handled window events; the label may be gone.
        if (Look* look = FindLook(label)) {
            look->color = VisitedColor;
            ::InvalidateRect(label, nullptr, TRUE);
        }
        return;
    }
    ShowMessage(::GetAncestor(label, GA_ROOT),
                Contains(target, L"mailto:") ? L"Could not start e-mail program!"
                                             : L"Could not start browser!",
                L"Error", MB_ICONSTOP);
}

void HyperText::OnMouseMove() {
    // Custom without an image of its own: each window, and so each link
    // label, keeps showing its own pointer.
    SetAppPointer(MousePointer::Custom);
}

HyperText::Look* HyperText::FindLook(HWND label) {
    auto found = std::find_if(looks_.begin(), looks_.end(),
                              [label](const Look& look) { return look.label == label; });
    return found == looks_.end() ? nullptr : &*found;
}

void HyperText::Forget(HWND window) {
    if (mlblTarget == window) {
        mlblTarget = nullptr;
    }
    ::RemoveWindowSubclass(window, &HyperText::LabelProc, SubclassId(this));
    ::RemoveWindowSubclass(window, &HyperText::ParentProc, SubclassId(this));
    // This handles both the label case and the parent case: destroying a parent drops the Looks of
    // all its labels.
    std::erase_if(looks_, [window](const Look& look) {
        return look.label == window || look.parent == window;
    });
    std::erase(parents_, window);
}

LRESULT CALLBACK HyperText::LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<HyperText*>(data);
    switch (message) {
    case WM_SETFONT:
        if (Look* look = self->FindLook(label)) {
            const HFONT given = reinterpret_cast<HFONT>(wParam);
            // The underlined font itself passes through unchanged. Any other font, such as the one
            // Window::Rescale sends after a DPI change, is remembered as the original and replaced
            // by an underlined copy, which is stored in the Look only after the label has taken
            // it.
            if (given != look->font.get()) {
                // Keep the link's underline when the window gives its
                // controls a new font (a change of DPI does).
                GdiObject underlined(UnderlinedCopy(given));
                look->original = given;
                const LRESULT result = ::DefSubclassProc(
                    label, message, reinterpret_cast<WPARAM>(underlined.get()), lParam);
                look->font = std::move(underlined);
                return result;
            }
        }
        break;
    case WM_MOUSEMOVE:
        if (label == self->mlblTarget) {
            self->OnMouseMove();
        }
        break;
    case WM_NCDESTROY:
        // Forget runs before the default handling, so no record is left pointing to a dead window.
        self->Forget(label);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(label, message, wParam, lParam);
}

LRESULT CALLBACK HyperText::ParentProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<HyperText*>(data);
    switch (message) {
    case WM_CTLCOLORSTATIC:
        if (const Look* look = self->FindLook(reinterpret_cast<HWND>(lParam))) {
            // The default call returns the parent's usual background brush; only the text colour
            // on the given device context is changed.
            const COLORREF color = look->color;
            // The window's own background, with the link's text colour.
            const LRESULT brush = ::DefSubclassProc(parent, message, wParam, lParam);
            ::SetTextColor(reinterpret_cast<HDC>(wParam), color);
            return brush;
        }
        break;
    case WM_COMMAND:
        // Only STN_CLICKED from the current target counts; every other notification goes on to the
        // parent.
        if (HIWORD(wParam) == STN_CLICKED && self->mlblTarget != nullptr &&
            reinterpret_cast<HWND>(lParam) == self->mlblTarget) {
            self->OnClick();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        self->Forget(parent);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(parent, message, wParam, lParam);
}

} // namespace dr
