// A CONTENTS.HDG the program refuses at its start (larger than a settings
// file may be) is left as it is for the whole run: the global styles' OK
// puts the contents layout into the user's template, and the table files
// opened after it read that layout without writing it over the file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/app/FrameFixture.h"
#include "tests/app/NextDialog.h"
#include "tests/views/PrivateUserFolder.h"

namespace fs = std::filesystem;

namespace {

class RefusedHeadingFile : public Frame {
protected:
    PrivateUserFolder user;
};

TEST_F(RefusedHeadingFile, KeepsItsBytesThroughGlobalStylesAndOpensAndIsSaidOnce) {
    const std::string own = user.path() + "/tabvane";
    fs::create_directories(own);
    fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN", own + "/TABVANE.DFN");
    std::string big(2 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = "Page,Page,50,2\r\n"[i % 16];
    const std::string hdg = own + "/CONTENTS.HDG";
    std::ofstream(hdg, std::ios::binary) << big;

    prompter.answers = {platform::IDOK};  // the user reads the refusal once
    start();
    pressOkInNextDialog();
    app->runCommand(cmd::DocumentProperties);  // no document: the global styles
    settle();
    EXPECT_NE(testsupport::readFile(own + "/TABVANE.DFN").find("\r\nK49="), std::string::npos);
    for (const char* name : {"first.tab", "second.tab"})
        openBy("File Open", folder.write(name, tabPages(1)));
    EXPECT_EQ(app->documents().size(), 2u);

    const std::string kept = testsupport::readFile(hdg);
    EXPECT_EQ(kept.size(), 2097152u);
    EXPECT_TRUE(kept == big);
    const std::vector<std::string> told = messages();
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [&](const std::string& m) {
                                return m.find("The column headings file " + hdg + " is not read") !=
                                       std::string::npos;
                            }),
              1)
        << (told.empty() ? std::string("nothing said") : told.front());
    EXPECT_EQ(prompter.unexpected, 0);
}

}  // namespace
