/*
 * Checks how a customisation text is read. Only a first line matching the marker, in any case,
 * makes it customised. The following lines give the title, about line, web link, mail label, mail
 * address and address block. A file found in a folder under any case of its name is used.
 */
#include "windoc/LogoFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/common/TestFolder.h"

TEST(LogoFile, ReadsTheCustomisedLinesOnlyBehindTheMarker) {
    const std::string longLine(1500, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool customised;
        std::string title;
        std::string about;
        std::string address;
        bool support;
    } cases[] = {
        {"no file text", "", false, "Tabvane 5", "", "", false},
        {"other first line", "Something else\nAcme Tables\n", false, "Tabvane 5", "", "", false},
        {"marker, any case, CR LF",
         "TABVANE customisation FILE\r\nAcme Tables\r\nAcme\\nTables\r\nhttp://a\r\n", true,
         "Acme Tables", "Acme\nTables", "", false},
        {"marker only", "Tabvane Customisation File", true, "", "", "", false},
        {"empty title line", "Tabvane Customisation File\n\nline 3\n", true, "", "line 3", "",
         false},
        {"support lines", "Tabvane Customisation File\nAcme\n3\n4\nMail:\na@b.c\nStreet 1\\nTown\n",
         true, "Acme", "3", "Street 1\nTown", true},
        {"long line cut", "Tabvane Customisation File\n" + longLine + "\n", true,
         std::string(1023, 'x'), "", "", false},
    };
    // Without the marker the title stays "Tabvane 5". CR LF endings and the \n escape are handled,
    // and lines are cut to 1023 characters.
    for (const Case& c : cases) {
        const LogoFile logo = LogoFile::fromText(c.text);
        EXPECT_EQ(logo.customised(), c.customised) << c.name;
        EXPECT_EQ(logo.title(), c.title) << c.name;
        EXPECT_EQ(logo.aboutTitleLine(), c.about) << c.name;
        EXPECT_EQ(logo.addressBlock(), c.address) << c.name;
        EXPECT_EQ(logo.hasSupport(), c.support) << c.name;
    }
    const LogoFile support = LogoFile::fromText(cases[5].text);
    EXPECT_EQ(support.webLink(), "4");
    EXPECT_EQ(support.mailLabel(), "Mail:");
    EXPECT_EQ(support.mailAddress(), "a@b.c");
    // A line number past the end of the text gives an empty string.
    EXPECT_EQ(support.line(8), "");
}

TEST(LogoFile, FoundInAFolderWhateverTheNameCase) {
    TestFolder dir;
    // An empty folder gives an uncustomised result.
    EXPECT_FALSE(LogoFile::findIn(dir.path()).customised());
    dir.write("Logo.doz", "Tabvane Customisation File\nAcme\n");
    EXPECT_EQ(LogoFile::findIn(dir.path()).title(), "Acme");
    // A folder in the file's place cannot be read: the title stays.
    TestFolder other;
    ::mkdir(other.file("LOGO.DOZ").c_str(), 0700);
    EXPECT_EQ(LogoFile::findIn(other.path()).title(), "Tabvane 5");
}
