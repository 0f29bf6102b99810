#include "installer/InstallTable.h"

namespace installer {

const std::vector<InstallRow>& installTable() {
    // The rows of InstallTable.txt, made into initialisers by the build. The
    // compression library of the Windows design is built into the programs,
    // so it has no row; the uninstaller is tvsetup itself.
    static const std::vector<InstallRow> rows = {
#include "installer/InstallTableRows.inc"
    };
    return rows;
}

}  // namespace installer
