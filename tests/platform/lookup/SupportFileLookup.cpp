// Prints the support file the program would use for the name it is given
// ("" when none), for the tests that need a program folder of their own: a
// copy of this program in a folder the test made looks there, and the shared
// folder of the test programs is never written to.
#include <iostream>

#include "platform/Folders.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: support_file_lookup NAME\n";
        return 2;
    }
    std::cout << platform::findSupportFile(argv[1]);
    return 0;
}
