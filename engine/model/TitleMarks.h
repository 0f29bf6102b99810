#pragma once
// The marks the table document keeps at the end of its title: " *" while it
// is modified and " <Print Preview>" while the print preview is on.

#include <string>

// The title with its old marks taken off and the marks for the given state
// put on. An own " *" at the end of the title is taken for the mark.
std::string titleWithMarks(const std::string& title, bool modified, bool printPreview);
