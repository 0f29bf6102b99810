#pragma once
// The files one table file's turn writes, worked out from the command line
// before the file is loaded, and the record of the files the run has written:
// one output of a run must never replace another.

#include <set>
#include <string>
#include <vector>

#include "console/CommandLine.h"

struct TurnOutputs {
    // The document, the CSV file, the -h1 file, or the index page of -h (the
    // page files of -h follow the pages' titles, but -h takes one table file,
    // so no other turn can meet them).
    std::string main;
    // The contents CSV; empty without -i.
    std::string contents;

    // Both, in the order they are written.
    std::vector<std::string> all() const;
};

// What the turn for tablePath (a full path) writes, as full lexical paths.
TurnOutputs turnOutputs(const ConsoleOptions& options, const std::string& tablePath,
                        const std::string& currentFolder);

class WrittenFiles {
public:
    // The first of names that the run wrote already or that an earlier name
    // of the same list repeats; "" when none would replace another output.
    std::string firstClash(const std::vector<std::string>& names) const;
    void record(const std::vector<std::string>& names);

private:
    std::set<std::string> m_names;
};
