/*
 * Keeps page numbers as decimal texts in the inherited argument list, and maps each export format
 * index to its file extension and to its dialog word.
 */
#include "export/ExportPageList.h"

#include <cstdlib>
#include <string>

void ExportPageList::addPage(int number) {
    add(std::to_string(number));
}

int ExportPageList::number(int i) const {
    // Text that is not a number reads as 0, which a driver then takes as position -1.
    return std::atoi(argv(i));
}

bool ExportPageList::holds(int number) const {
    // The number is compared in its "%d" form, the form addPage writes.
    return find(std::to_string(number).c_str()) != 0;
}

const char* exportExtension(int format) {
    switch (format) {
        case EF_CSV:
        case EF_SMART_CSV:
            return "csv";
        case EF_RTF:
            return "rtf";
        case EF_HTML:
            return "htm";
        case EF_VANTEL:
            // ExportFileNamer tests for this upper-case "CSV" to choose the "-%04d" numbering.
            return "CSV";
        default:
            return "";
    }
}

const char* exportFormatWord(int format) {
    switch (format) {
        case EF_CSV:
        case EF_SMART_CSV:
        case EF_VANTEL:
            return "CSV";
        case EF_RTF:
            return "RTF";
        case EF_HTML:
            return "HTML";
        default:
            return "";
    }
}
