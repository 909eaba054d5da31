// Menu bars built from a table. Texts carry their access keys after "&".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dr {

struct MenuItem {
    int id = 0;
    std::wstring text;
};

struct MenuPopup {
    std::wstring text;
    std::vector<MenuItem> items;
};

// A menu bar for WindowLayout::menu; the window destroys it with itself.
HMENU CreateMenuBar(const std::vector<MenuPopup>& popups);

} // namespace dr
