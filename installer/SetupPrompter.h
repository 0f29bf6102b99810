#pragma once
// tvsetup's prompter: Qt's boxes where there is a screen to show them on.
// On a platform without one (offscreen, minimal) nobody could answer a box,
// so its text goes to standard error and it answers as a box closed without
// a button does, rather than waiting for ever.

#include "windoc/Prompter_qt.h"

class SetupPrompter : public QtPrompter {
public:
    using QtPrompter::QtPrompter;
    // Whether the platform has no screen a box could be seen on.
    static bool headless();

protected:
    void runBox(QMessageBox& box) override;
};
