#pragma once
// The files one table file's turn writes, worked out from the command line
// before the file is loaded, and the record of the files the run has written:
// one output of a run must never replace another.

#include <map>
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

// Outputs are told apart by the file they end up in, not by their names: a
// name that is a link to an earlier output, or that reaches it through a
// linked folder, would replace it all the same.
class WrittenFiles {
public:
    struct Clash {
        std::string name;     // the name of this turn that would replace an output
        std::string written;  // the name that output was written under ("": none)
    };
    // The first of names whose file the run wrote already, or that an
    // earlier name of the same list leads to.
    Clash firstClash(const std::vector<std::string>& names) const;
    void record(const std::vector<std::string>& names);

private:
    std::map<std::string, std::string> m_files;  // the file written, by the name written
};
