#pragma once
// The program's menus by resource id: 128 (the main window with no document),
// 129 and 130 (document windows of TAB and .ztv files), 135 (the table view's
// context menu), 158 and 164 (the contents pane's menus of its rows and of its
// heading strip). Window-free, so what each menu holds can be tested; the
// windowed program builds its QMenus from these.

#include <string>
#include <vector>

struct MenuItem {
    int id = 0;        // 0: a separator (no text) or a submenu (text, items)
    std::string text;  // the command's name; a submenu's title with its '&'
    std::vector<MenuItem> items;
    bool isSeparator() const { return id == 0 && items.empty() && text.empty(); }
    bool isSubmenu() const { return id == 0 && !text.empty(); }
};

// The top-level popups of a menu bar, or the one popup of a context menu
// (135; the contents pane's 158 for its rows and 164 for its heading strip).
// An unknown id gives no items.
const std::vector<MenuItem>& menuResource(int id);

enum : int {
    kMenuMain = 128,
    kMenuTabDocument = 129,
    kMenuZtvDocument = 130,
    kMenuViewContext = 135,
    kMenuContentsColumn = 158,
    kMenuContentsHeading = 164,
};
