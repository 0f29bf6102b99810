// The main of every test program without a display: folders of its own for
// everything written for a user, then the tests.
#include <gtest/gtest.h>

#include "tests/common/PrivateTestFolders.h"

int main(int argc, char** argv) {
    PrivateTestFolders folders;
    ::testing::InitGoogleTest(&argc, argv);
    return folders.finish(RUN_ALL_TESTS());
}
