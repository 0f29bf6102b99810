#pragma once
// Cleaning of cell texts before they are written out: the layout leaves a tab
// before significance letters and a line feed or byte 0x01 where a text
// breaks, none of which belong in an exported file.

#include <string>

// Removes the first tab; turns the first line feed, or when there is none the
// first byte 0x01, into a blank. True when something changed.
bool cleanFirst(std::string& s);

// Removes every tab and turns every line feed and byte 0x01 into a blank.
void cleanAll(std::string& s);
