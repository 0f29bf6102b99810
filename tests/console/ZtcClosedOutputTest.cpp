// ZTC in a script whose output goes nowhere: its reader went away
// (`ZTC ... | head -1`), or it was closed (`>&-`). That stops nothing: every
// file is written as a run whose output is read writes it, and the exit code
// is that run's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

// Every file of the folder but the inputs.
std::vector<std::string> outputs(const ZtcFolder& dir) {
    std::vector<std::string> found;
    for (const std::string& name : dir.files())
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tab") != 0) found.push_back(name);
    return found;
}

void writeInputs(const ZtcFolder& dir) {
    dir.write("a.tab", fixture("two_tables.tab"));
    dir.write("b.tab", fixture("three_levels.tab"));
    dir.write("c.tab", fixture("contents_fields.tab"));
}

TEST(ZtcClosedOutput, EveryFileIsWrittenWholeAndTheExitCodeKept) {
    struct Output {
        const char* name;
        const char* before;  // shell lines that set the output up
        const char* after;   // what follows $ZTC and its arguments
    };
    const Output outputsGone[] = {
        {"head -1", "", " | head -1; exit ${PIPESTATUS[0]}"},
        // Deterministic: no reader left when ZTC writes its first line.
        {"a reader gone before the first write", "mkfifo gone; exec 3<>gone 4>gone 3<&-; rm gone; ",
         " >&4"},
        // The first file opened must not take the closed streams' numbers.
        {"standard output and error closed", "", " >&- 2>&-"},
    };
    struct Run {
        const char* args;
        int exitCode;
    };
    const Run runs[] = {
        {"-c a.tab b.tab c.tab", 0},
        {"-h site a.tab", 0},
        {"-h1 one.htm -i b.tab", 0},
        {"a.tab c.tab", 0},
        // A failure keeps its own code, not the broken pipe's.
        {"-c a.tab missing.tab c.tab", 2},
    };
    for (const Run& run : runs) {
        ZtcFolder read;
        writeInputs(read);
        const ZtcRun expected = read.shell(std::string("$ZTC ") + run.args);
        ASSERT_EQ(expected.exitCode, run.exitCode) << run.args << "\n" << expected.out;
        const auto written = outputs(read);
        ASSERT_FALSE(written.empty()) << run.args;
        for (const Output& output : outputsGone) {
            SCOPED_TRACE(std::string(run.args) + ", " + output.name);
            ZtcFolder dir;
            writeInputs(dir);
            const ZtcRun r =
                dir.shell(std::string(output.before) + "$ZTC " + run.args + output.after);
            EXPECT_EQ(r.exitCode, run.exitCode) << r.out << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(outputs(dir), written);
            for (const std::string& name : written)
                EXPECT_TRUE(dir.read(name) == read.read(name)) << name << " differs";
            EXPECT_TRUE(dir.tempLeftovers().empty());
        }
    }
}

}  // namespace
