/*
 * Shows boxes through Qt where there is a screen; on offscreen or minimal platforms writes the
 * box's text to standard error instead.
 */
#include "installer/SetupPrompter.h"

#include <QGuiApplication>

#include <iostream>

bool SetupPrompter::headless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void SetupPrompter::runBox(QMessageBox& box) {
    if (!headless()) {
        QtPrompter::runBox(box);
        return;
    }
    std::cerr << box.text().toStdString() << "\n";
}
