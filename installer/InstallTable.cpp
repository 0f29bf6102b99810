#include "installer/InstallTable.h"

namespace installer {

const std::vector<InstallRow>& installTable() {
    // The compression library of the Windows design is built into the
    // programs, so it has no row; the uninstaller is tvsetup itself.
    static const std::vector<InstallRow> rows = {
        {"CONTENTS.HDG", "Support files", Kind::File, "CONTENTS.HDG", false},
        {"Contents.dfn", "Support files", Kind::File, "CONTENTS.DFN", false},
        {"Readme.txt", "Read Me", Kind::File, "Readme.txt", false},
        {"SAMPLE.TAB", "Sample table", Kind::File, "SAMPLE.TAB", false},
        {"Sample.ztv", "Sample Ztv file", Kind::File, "Sample.ztv", false},
        {"Table Setup.pdf", "Tabvane 5 table setup", Kind::MenuEntry, "Table Setup.pdf", false},
        {"Tabvane5.html", "Tabvane 5 help file", Kind::MenuEntry, "Tabvane5.html", false},
        {"ZTC", "Console application", Kind::File, "ZTC", true},
        {"Tabvane5", "Tabvane 5", Kind::MainProgram, "Tabvane5", true},
        {"Tabvane.dfn", "Default file", Kind::Shared, "TABVANE.DFN", false},
        {"greek.trn", "Language support", Kind::File, "greek.trn", false},
        {"license.txt", "Licence agreement", Kind::MenuEntry, "license.txt", false},
        {"tvsetup", "Uninstall tabvane", Kind::MenuEntry, "tvsetup", true},
        {"tabvane5.ini", "Ini file", Kind::Shared, "tabvane5.ini", false},
    };
    return rows;
}

}  // namespace installer
