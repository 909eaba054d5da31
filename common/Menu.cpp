/*
 * Builds a menu bar with one popup per table entry, appending each item's text under its command
 * id.
 */
#include "common/Menu.h"

namespace dr {

HMENU CreateMenuBar(const std::vector<MenuPopup>& popups) {
    HMENU bar = ::CreateMenu();
    for (const MenuPopup& popup : popups) {
        HMENU sub = ::CreatePopupMenu();
        for (const MenuItem& item : popup.items) {
            ::AppendMenuW(sub, MF_STRING, static_cast<UINT_PTR>(item.id), item.text.c_str());
        }
        ::AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                      popup.text.c_str());
    }
    return bar;
}

} // namespace dr
