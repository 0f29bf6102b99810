#pragma once
// A formatted message box for window-free code: the text goes to the user
// through the process-wide host, which returns the button pressed
// (platform::IDOK, IDCANCEL, IDYES, IDNO).

int messageBoxPrintf(unsigned type, const char* format, ...) __attribute__((format(printf, 2, 3)));
