// Metafile pictures in cells: played into the cell's text area on screen
// and on paper; a damaged one shows its empty box with its file name on
// screen only. Pictures and attachments are found by the names the file
// system gives them and named as the document shows them.

#include <gtest/gtest.h>

#include <filesystem>

#include "PaintFixture.h"
#include "platform/Cp1252.h"
#include "tests/common/TestFolder.h"

namespace {

std::string metafile(const std::string& name) {
    return std::string(TABVANE_TEST_DATA) + "/windoc/data/metafiles/" + name;
}

struct MetafilePictureTest : PaintFixture {
    ZunaCell* picture(const std::string& path) {
        return cell({1000, 1000, 1200, 1100}, path.c_str(), ZI_PICTURE);
    }
};

}  // namespace

TEST_F(MetafilePictureTest, WindowsAndEnhancedMetafilesFillTheTextArea) {
    struct Case {
        const char* name;
        const char* call;  // the fixture's first rectangle, scaled into the cell
    };
    const Case cases[] = {
        {"placeable.wmf", "rectangle 1020,1020,1100,1060"},
        {"shapes.emf", "rectangle 1020,1020,1100,1060"},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {  // screen, paper
            dc.clear();
            drawCell(picture(metafile(c.name)), mode);
            EXPECT_TRUE(recorded(c.call)) << c.name << " mode " << mode;
            EXPECT_TRUE(recorded("intersectClip 1000,1000,1200,1100")) << c.name;
        }
    }
}

TEST_F(MetafilePictureTest, ADamagedMetafileShowsItsEmptyBoxOnScreenOnly) {
    for (const char* name :
         {"damaged-huge-count.wmf", "damaged-truncated.emf", "damaged-zero-inch.wmf"}) {
        dc.clear();
        drawCell(picture(metafile(name)), 0);
        EXPECT_TRUE(recorded("rectangle 1000,1000,1200,1100")) << name;
        EXPECT_FALSE(callsStarting("drawText").empty()) << name;
        EXPECT_NE(callsStarting("drawText").front().find(name), std::string::npos) << name;
        dc.clear();
        drawCell(picture(metafile(name)), 1);
        EXPECT_TRUE(callsStarting("rectangle 1000,1000,1200,1100").empty()) << name;
        EXPECT_TRUE(callsStarting("drawText").empty()) << name;
    }
}

TEST_F(MetafilePictureTest, PicturesAndAttachmentsAreFoundAndNamedInTheirOwnLetters) {
    TestFolder folder;
    struct Case {
        const char* name;   // the file system's name
        const char* shown;  // as drawn
    };
    const Case cases[] = {{"caf\u00E9.wmf", "caf\xE9.wmf"}, {"\u03BB.wmf", "?.wmf"}};
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        const std::string text = platform::fileNameToText(path);
        // Missing: the empty box with the name as shown.
        dc.clear();
        drawCell(picture(text), 0);
        ASSERT_FALSE(callsStarting("drawText").empty()) << c.name;
        EXPECT_NE(callsStarting("drawText").front().find(std::string("\"") + c.shown + "\""),
                  std::string::npos)
            << callsStarting("drawText").front();
        // There: read from its own name and played.
        std::filesystem::copy_file(metafile("placeable.wmf"), path);
        dc.clear();
        drawCell(picture(text), 0);
        EXPECT_TRUE(recorded("rectangle 1020,1020,1100,1060")) << c.name;
        EXPECT_TRUE(callsStarting("drawText").empty()) << c.name;
        // An attachment shows its name as the document shows it.
        dc.clear();
        drawCell(cell({1000, 1000, 4000, 1720}, text.c_str(), ZI_ATTACHMENT_FILE), 0);
        ASSERT_FALSE(callsStarting("drawText").empty()) << c.name;
        EXPECT_NE(callsStarting("drawText").front().find(std::string("\"") + c.shown + "\""),
                  std::string::npos)
            << callsStarting("drawText").front();
    }
}
