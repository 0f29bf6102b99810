#pragma once
// The line breaks of the customisation file's texts: a backslash followed by
// "n" stands for a new line (the About and Technical Support dialogs show
// such lines). Window-free.

#include <string>
#include <string_view>

// Every backslash directly followed by 'n' becomes one newline; any other
// backslash stays as it is.
std::string expandNewlines(std::string_view text);
