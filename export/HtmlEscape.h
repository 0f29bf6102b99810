#pragma once
// Document text made safe for markup: '<', '>', '&' and '"' as entities. The
// page writer escapes texts it builds, the generator writes cell texts
// straight into its line; both escape alike through this one step.

#include <string>
#include <string_view>

// Appends text to out, escaped.
void appendHtmlEscaped(std::string& out, std::string_view text);

std::string htmlEscape(std::string_view text);
