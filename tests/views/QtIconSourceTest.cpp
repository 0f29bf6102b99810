// Attachment icons from the desktop theme: the MIME type's own icon, else
// its generic icon, else the program's own; none for a missing file; a
// selected icon blended with the selection colour; sized at the window's
// device-pixel ratio. A small theme of our own makes the answers certain.

#include <gtest/gtest.h>
#include <QDir>
#include <QIcon>
#include <QImage>

#include "tests/common/TestFolder.h"
#include "views/qt/QtIconSource.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

struct QtIconSourceTest : ::testing::Test {
    QtIconSourceTest() {
        oldPaths = QIcon::themeSearchPaths();
        oldTheme = QIcon::themeName();
        const QString root = QString::fromStdString(folder.path()) + "/icons";
        QDir().mkpath(root + "/tvtest/32x32/mimetypes");
        folder.write("icons/tvtest/index.theme",
                     "[Icon Theme]\nName=tvtest\nDirectories=32x32/mimetypes\n\n"
                     "[32x32/mimetypes]\nSize=32\nType=Scalable\nMinSize=8\nMaxSize=256\n");
        // A plain text file has its own icon (red); a CSV file only the
        // generic text icon (blue).
        square(qRgb(255, 0, 0)).save(root + "/tvtest/32x32/mimetypes/text-plain.png");
        square(qRgb(0, 0, 255)).save(root + "/tvtest/32x32/mimetypes/text-x-generic.png");
        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName("tvtest");
        text = folder.write("notes.txt", "plain words\n");
        csv = folder.write("table.csv", "a,b\n1,2\n");
        binary = folder.write("blob.bin", std::string("\x7F"
                                                      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                                      16));
    }
    ~QtIconSourceTest() override {
        QIcon::setThemeSearchPaths(oldPaths);
        QIcon::setThemeName(oldTheme);
    }
    static QImage square(QRgb colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    static std::uint32_t middle(const platform::Image& image) {
        return image.pixels.at(
            static_cast<size_t>(image.height / 2 * image.width + image.width / 2));
    }

    TestFolder folder;
    QStringList oldPaths;
    QString oldTheme;
    std::string text, csv, binary;
};

}  // namespace

TEST_F(QtIconSourceTest, TheTypesIconThenItsGenericIconThenTheProgramsOwn) {
    QtIconSource icons;
    const platform::Image own = icons.icon(text, false, 32);
    ASSERT_EQ(own.width, 32);
    ASSERT_EQ(own.height, 32);
    EXPECT_EQ(middle(own), kRed);
    EXPECT_EQ(middle(icons.icon(csv, false, 32)), kBlue);
    // A type the theme has nothing for gets the built-in paper icon: white
    // in its middle, transparent at its left edge.
    const platform::Image builtIn = icons.icon(binary, false, 32);
    ASSERT_EQ(builtIn.width, 32);
    EXPECT_EQ(middle(builtIn) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(builtIn.pixels[16 * 32 + 1] >> 24, 0u);
}

TEST_F(QtIconSourceTest, AMissingFileHasNoIcon) {
    QtIconSource icons;
    EXPECT_EQ(icons.icon(folder.file("gone.txt"), false, 32).width, 0);
    EXPECT_EQ(icons.icon("", true, 32).width, 0);
    EXPECT_EQ(icons.icon(text, false, 0).width, 0);
}

TEST_F(QtIconSourceTest, ASelectedIconIsBlendedWithTheSelectionColour) {
    QtIconSource icons;
    // Red half-way to the selection's navy (0, 0, 128).
    EXPECT_EQ(middle(icons.icon(text, true, 32)), 0xFF7F0040u);
    EXPECT_EQ(middle(icons.icon(text, false, 32)), kRed);  // the cache keeps both apart
}

TEST_F(QtIconSourceTest, IconsAreRenderedAtTheDevicePixelRatio) {
    QtIconSource icons(2.0);
    const platform::Image big = icons.icon(text, false, 32);
    EXPECT_EQ(big.width, 64);
    EXPECT_EQ(big.height, 64);
    EXPECT_EQ(middle(big), kRed);
    EXPECT_EQ(icons.icon(binary, false, 32).width, 64);
}
