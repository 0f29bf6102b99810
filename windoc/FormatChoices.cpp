/*
 * Holds the shared item texts of the formatting boxes. The two colour lists are built on first use
 * from the sixteen colour names plus their extra entries, so their first sixteen indices match
 * colourNames.
 */
#include "windoc/FormatChoices.h"

const std::array<const char*, 16> colourNames = {
    "Black",     "Dark Red", "Dark Green", "Dark Yellow", "Dark Blue", "Dark Magenta",
    "Dark Cyan", "Gray",     "Dark Gray",  "Red",         "Green",     "Yellow",
    "Blue",      "Magenta",  "Cyan",       "White"};

const std::array<const char*, 23> fontSizeNames = {
    "4",  "4.5", "5",  "5.5", "6",  "6.5", "7",  "8",  "9",  "10", "11", "12",
    "14", "16",  "18", "20",  "22", "24",  "26", "28", "36", "48", "72"};

namespace {
std::vector<std::string> namesWith(std::initializer_list<const char*> extra) {
    // The sixteen names come first, so an extra entry's index is 16 plus its place in `extra`.
    std::vector<std::string> names(colourNames.begin(), colourNames.end());
    names.insert(names.end(), extra.begin(), extra.end());
    return names;
}
}  // namespace

const std::vector<std::string>& foregroundColourNames() {
    // Built once on the first call; later calls return the same vector.
    static const std::vector<std::string> names = namesWith({"Other..."});
    return names;
}

const std::vector<std::string>& backgroundColourNames() {
    static const std::vector<std::string> names = namesWith({"Transparent", "Other..."});
    return names;
}
