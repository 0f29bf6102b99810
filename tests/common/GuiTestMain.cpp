// The main of every GUI test program: one QApplication for all its tests,
// numbers in the C locale as Tabvane5 has them, and folders of its own for
// everything written for a user.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "tests/common/PrivateTestFolders.h"

int main(int argc, char** argv) {
    PrivateTestFolders folders;
    // Also when CTest lists the tests, which runs the program bare.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return folders.finish(RUN_ALL_TESTS());
}
