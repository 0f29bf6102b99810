#pragma once
// Helpers of the parser tests: parse fixture text or files page by page and
// compare the dumps with golden files.

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/TabPageParser.h"
#include "tests/common/Golden.h"

namespace parsertest {

// A line source over text in memory, cut into lines as the file reader does
// (every LF ends a line, at most 4095 bytes a piece).
TabLineSource memorySource(std::string_view text, size_t& pos);

// Parses every page of text; the dump of each parsed page, then one line
// "stop: <reason>" for the page that ended the reading.
std::string dumpAllPages(std::string_view text, const DocumentProperties& doc);

// The same for a TAB file opened with openTabFile; "open: 1" when it refuses.
std::string dumpFilePages(const std::string& path, const DocumentProperties& doc);

using testsupport::readFile;
// Compares with data/<name>.dump; with TABVANE_UPDATE_GOLDEN set, writes it.
void expectGolden(const std::string& name, const std::string& actual);

}  // namespace parsertest
