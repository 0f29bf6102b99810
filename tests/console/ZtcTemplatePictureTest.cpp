// ZTC opens each table file as the windowed program does, so the pictures of
// the document's template land on its pages and travel inside the written
// .ztv; a picture that cannot be found is reported on standard output and
// does not fail the file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ZtcRun.h"
#include "baselib/CmpFile.h"
#include "engine/DocumentFile.h"

namespace {

void putLe(std::string& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 2 x 2 bitmap of 24-bit pixels whose bytes are easy to spot.
std::string smallBmp() {
    const std::string pixels = std::string("\x5A\xA5\x3C\xC3\x0F\xF0", 6) + std::string(2, '\0') +
                               std::string("\x69\x96\x1E\xE1\x2D\xD2", 6) + std::string(2, '\0');
    std::string bmp = "BM";
    putLe(bmp, 14 + 40 + static_cast<unsigned>(pixels.size()), 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 14 + 40, 4);
    putLe(bmp, 40, 4);  // BITMAPINFOHEADER
    putLe(bmp, 2, 4);   // width
    putLe(bmp, 2, 4);   // height
    putLe(bmp, 1, 2);   // planes
    putLe(bmp, 24, 2);  // bits per pixel
    putLe(bmp, 0, 4);   // no compression
    putLe(bmp, static_cast<unsigned>(pixels.size()), 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 0, 4);
    return bmp + pixels;
}

// The decompressed stream of a written document.
std::string documentStream(const std::string& path) {
    CmpFile in(path, "rb");
    std::string header(kCompressedDocumentHeader.size(), '\0');
    if (!in.isOpen() ||
        in.rawRead(header.data(), static_cast<int>(header.size())) !=
            static_cast<int>(header.size()) ||
        header != kCompressedDocumentHeader)
        return {};
    std::string out;
    char buffer[4096];
    int n;
    while ((n = in.read(buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    return n < 0 ? std::string() : out;
}

std::string templateWithPicture(const std::string& picture) {
    return ";Tabrine Template\r\nI=720,720,2160,1440," + picture + "\r\n";
}

TEST(ZtcTemplatePicture, TheTemplatesPictureIsPlacedAndTravelsInTheDocument) {
    struct Case {
        const char* what;
        std::string templateFile;  // written with the picture line
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        // Given with -d from a folder of its own.
        {"-d", "styles/house.dfn", {"-dstyles/house.dfn"}},
        // The document's own template beside the table file, in any case.
        {"own", "tables/TabVane.DFN", {}},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write("tables/t.tab", fixture("two_tables.tab"));
        dir.write("pics/logo.bmp", smallBmp());
        dir.write(c.templateFile, templateWithPicture(dir.at("pics/logo.bmp")));
        std::vector<std::string> args = c.switches;
        args.push_back("tables/t.tab");
        ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 0) << c.what << r.out;
        EXPECT_EQ(r.out, ztcBanner() + "parsing 't.tab' ... done.\n") << c.what;
        const std::string stream = documentStream(dir.at("tables/t.ztv"));
        ASSERT_FALSE(stream.empty()) << c.what;
        // The file is embedded whole under its stored (upper-cased) name.
        EXPECT_NE(stream.find("LOGO.BMP"), std::string::npos) << c.what;
        EXPECT_NE(stream.find(smallBmp()), std::string::npos) << c.what;
        EXPECT_TRUE(dir.tempLeftovers().empty()) << c.what;
    }
}

TEST(ZtcTemplatePicture, AMissingPictureIsReportedAndTheFileStillConverts) {
    ZtcFolder dir;
    dir.write("t.tab", fixture("two_tables.tab"));
    dir.write("house.dfn", templateWithPicture(dir.at("gone/logo.bmp")));
    ZtcRun r = dir.run({"-c", "-dhouse.dfn", "t.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, ztcBanner() +
                         "parsing 't.tab' ... Can't find file 'logo.bmp', picture not added.\n"
                         "done.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(dir.read("t.csv").find("TABLE 2"), std::string::npos);
}

}  // namespace
