/*
 * Translates a key press or a typed character into the views' single-integer key codes, giving
 * letter and Enter combinations a Shift-free second code and leaving reserved desktop combinations
 * out.
 */
#include "views/document/KeyCodes.h"

namespace keys {

// Navigation keys are 8..12 (Backspace to Clear, Tab included) and 27..47 except Space, so Return,
// 13, falls outside them. Ctrl+Page Down (34) gives 0x100 | 34 | 0x400 = 0x522. Ctrl+Shift+F gives
// only 0x546, because letters come from the second rule, which drops Shift.
std::vector<int> keyDownCodes(int vk, bool shift, bool ctrl, bool alt) {
    std::vector<int> codes;
    // Alt+Tab yields no code at all, not even from the letter rule.
    if (alt && vk == Tab) return codes;
    const int mods = (shift ? Shift : 0) | (ctrl ? Ctrl : 0) | (alt ? Alt : 0);
    const bool navigation =
        (vk >= Back && vk <= Clear) || (vk >= Escape && vk <= Help && vk != Space);
    const bool function = vk >= F1 && vk <= F12;
    if (navigation || function) {
        const int code = Virtual | vk | mods;
        // Closing windows and switching tasks stay with the desktop.
        const bool reserved = code == (Virtual | Alt | F4) || code == (Virtual | Ctrl | F4) ||
                              code == (Virtual | Alt | Escape) || code == (Virtual | Ctrl | Escape);
        if (!reserved) codes.push_back(code);
    }
    // Enter and the letters A..Z get a code only with Ctrl or Alt, and that code never carries
    // Shift.
    if ((ctrl || alt) && ((vk >= 'A' && vk <= 'Z') || vk == Return))
        codes.push_back(Virtual | vk | (ctrl ? Ctrl : 0) | (alt ? Alt : 0));
    return codes;
}

// Printable ASCII passes as it is; Enter counts only without Shift, so Shift+Enter, Tab and other
// control characters return -1.
int charCode(int ch, bool shift) {
    if (ch >= 32 && ch <= 126) return ch;
    if (ch == 13 && !shift) return 13;
    return -1;
}

}  // namespace keys
