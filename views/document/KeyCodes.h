#pragma once
// The views' one-integer key codes: a printable character 32..126 as it is,
// any other key 0x100 | its Windows virtual-key code, plus 0x200 with Shift,
// 0x400 with Ctrl and 0x800 with Alt. Window-free; views/KeyCodes_qt.cpp
// turns a Qt key event into the virtual key.

#include <vector>

namespace keys {

// Plain integers, not a second enumeration: a code is made by or-ing them
// with a virtual key, and or-ing two enumerations of different types is
// deprecated in C++20.
inline constexpr int Shift = 0x200;
inline constexpr int Ctrl = 0x400;
inline constexpr int Alt = 0x800;
inline constexpr int Virtual = 0x100;

enum Vk : int {
    Back = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Escape = 27,
    Space = 32,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Help = 47,
    F1 = 112,
    F3 = 114,
    F4 = 115,
    F12 = 123,
};

// The codes onKey is asked with for one key press, in order (a letter or
// Enter with Ctrl or Alt may give a second code: without Shift). Empty when
// the key goes to default processing (Alt+Tab, Alt+F4, Ctrl+F4, Alt+Escape,
// Ctrl+Escape, and keys that are no navigation, editing or function key).
std::vector<int> keyDownCodes(int vk, bool shift, bool ctrl, bool alt);

// The code of a typed character: 32..126, and Enter without Shift; -1 for
// other characters (default processing).
int charCode(int ch, bool shift);

}  // namespace keys
