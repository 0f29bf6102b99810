// The About box, the Technical Support dialog and the start-up picture
// offscreen: LOGO.DOZ's rebranding, links through the desktop, the white About
// box, and LOGO.BMP in its framed window closing on its own time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AboutDialog.h"
#include "app/MainFrame.h"
#include "app/SplashDialog.h"
#include "app/StaticLink.h"
#include "app/TabvaneApp.h"
#include "platform/Profile.h"
#include "tests/app/StartupTest.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "windoc/CommandRegistry.h"

namespace {

// The first line that makes a LOGO.DOZ count as a customisation; the cases below without it keep
// the built-in texts.
const std::string kMarker = "tabvane CUSTOMISATION file\r\n";

QColor blue() {
    return QColor(0, 0, 255);
}
QColor purple() {
    return QColor(128, 0, 128);
}

// Appends v low byte first, the little-endian order of BMP header fields.
void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A 24-bit BMP: the top half red, the bottom half blue.
std::string twoBandBmp(int w, int h) {
    // Each pixel row is padded to a multiple of four bytes: 40 pixels take 120 bytes, while 5
    // pixels would take 15 padded to 16.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string s = "BM";
    // File header: the total size, two reserved zero words, and the offset 54 where the pixels
    // start after the 14-byte file header and the 40-byte info header.
    put32(s, 54 + row * h);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, w);
    put32(s, h);
    put16(s, 1);
    put16(s, 24);
    // Compression, image size, both resolutions and both colour counts are all zero: uncompressed,
    // with no palette.
    for (int i = 0; i < 6; ++i) put32(s, 0);
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
        std::string line;
        // Because rows are written last first, y below h/2 is the top half of the picture.
        for (int x = 0; x < w; ++x)
            line += y < h / 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
        line.resize(row, '\0');
        s += line;
    }
    return s;
}

QString labelText(QLabel* l) {
    return l->text();
}

TEST(AboutBox, UncustomisedShowsTheBuiltInTextsOnWhite) {
    AboutDialog about(LogoFile::fromText(""));
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tabvane 5"));
    // The version line is the same whether or not LOGO.DOZ customises the box, as the next test
    // also checks.
    EXPECT_EQ(labelText(about.versionLine()), QStringLiteral("Version 5.1    Nov 22 2017"));
    EXPECT_EQ(about.webLink()->text().toStdString(), AboutDialog::kDefaultWebLink);
    EXPECT_FALSE(about.supportButton()->isVisible());
    const QImage grab = about.grab().toImage();
    grab.save(artefactPath("about.png"));
    // The corner inside the layout's margin is blank: the box's own colour.
    EXPECT_EQ(QColor(grab.pixel(2, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(grab.pixel(grab.width() / 2, grab.height() - 2)), QColor(Qt::white));
}

TEST(AboutBox, LogoDozRebrandsAndTheSupportButtonNeedsFiveLines) {
    struct Case {
        const char* name;
        std::string text;
        bool customised;
        bool support;
    } cases[] = {
        {"no marker", "Something\r\nAcme\r\nAcme Tables\r\nhttp://acme.example/\r\nMail\r\n", false,
         false},
        {"four lines", kMarker + "Acme\r\nAcme\\nTables\r\nhttp://acme.example/\r\n", true, false},
        {"five lines", kMarker + "Acme\r\nAcme\\nTables\r\nhttp://acme.example/\r\nMail us:\r\n",
         true, true},
    };
    // Each case builds its own dialog from its text, and the case name goes into every failure
    // message.
    for (const Case& c : cases) {
        AboutDialog about(LogoFile::fromText(c.text));
        about.show();
        EXPECT_EQ(about.supportButton()->isVisible(), c.support) << c.name;
        EXPECT_EQ(labelText(about.versionLine()), QStringLiteral("Version 5.1    Nov 22 2017"))
            << c.name;
        // Without the marker the title stays built in, and the later lines are not checked.
        if (!c.customised) {
            EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tabvane 5")) << c.name;
            continue;
        }
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Acme")) << c.name;
        // A literal backslash-n in the file's title line becomes a line break in the label.
        EXPECT_EQ(labelText(about.titleLine()), QStringLiteral("Acme\nTables")) << c.name;
        EXPECT_EQ(about.webLink()->text(), QStringLiteral("http://acme.example/")) << c.name;
    }
}

TEST(AboutBox, TechnicalSupportTakesTheFileTextsAndItsLinksOpenThroughTheDesktop) {
    // The catcher takes every http and mailto URL the dialog asks the desktop to open, so no
    // browser or mail program starts.
    UrlCatcher catcher;
    for (const char* scheme : {"http", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    ScriptedPrompter prompter;
    setPrompter(&prompter);
    // Windows-1252 text: 0xE9 is e-acute.
    const std::string text = kMarker +
                             "Caf\xE9 Tables\r\n3\r\nhttp://acme.example/help\r\nWrite to:\r\n"
                             "help@acme.example\r\nAcme Ltd\\nHigh Street 1\\nTown\r\n";
    AboutDialog about(LogoFile::fromText(text));
    about.show();
    ASSERT_TRUE(about.supportButton()->isVisible());
    QTest::mouseClick(about.supportButton(), Qt::LeftButton);
    auto* support = about.findChild<TechSupportDialog*>();
    ASSERT_NE(support, nullptr);
    // The Windows-1252 title line comes back as UTF-8 in the window title.
    EXPECT_EQ(support->windowTitle(),
              QString::fromUtf8("Technical Support for Caf\xC3\xA9 Tables"));
    EXPECT_EQ(labelText(support->mailLabel()), QStringLiteral("Write to:"));
    // The address line's backslash-n sequences become line breaks, as in the title line.
    EXPECT_EQ(labelText(support->addressBlock()), QStringLiteral("Acme Ltd\nHigh Street 1\nTown"));

    StaticLink* mail = support->mailLink();
    // A link shows blue until it is clicked and purple after, as each link below checks.
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), blue());
    QTest::mouseClick(mail, Qt::LeftButton);
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), purple());
    StaticLink* web = support->webLink();
    EXPECT_EQ(web->palette().color(QPalette::WindowText), blue());
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), purple());
    // The URLs come in click order: the mail line gains a mailto scheme, and the web line is
    // opened as written.
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("mailto:help@acme.example"));
    EXPECT_EQ(catcher.urls[1].toString(), QStringLiteral("http://acme.example/help"));
    support->close();

    // The uncustomised support dialog keeps the built-in contact texts.
    TechSupportDialog plain(LogoFile::fromText(""));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Technical Support"));
    EXPECT_EQ(plain.mailLink()->text().toStdString(), TechSupportDialog::kDefaultMail);
    // The handlers and the prompter are reset so that later tests get the desktop's own handling.
    for (const char* scheme : {"http", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    setPrompter(nullptr);
}

// Ticks the splash until it has had 41; it must stay up through the 40th.
void tickToTheEnd(SplashDialog& splash) {
    // ASSERT in this void helper leaves only the helper, though the test still records the
    // failure. Checking before each tick proves the splash was up through tick 40.
    while (splash.ticks() < SplashDialog::kLastTick + 1) {
        ASSERT_TRUE(splash.isVisible()) << "closed early, after tick " << splash.ticks();
        splash.tick();
    }
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.timerRunning());
}

TEST(Splash, ShowsThePictureInAOnePixelFrameAndClosesOnTheFortyFirstTick) {
    TestFolder dir;
    // A 300 by 200 picture: rows 0 to 99 are red and rows 100 to 199 are blue.
    const std::string bmp = dir.write("LOGO.BMP", twoBandBmp(300, 200));
    QWidget main;
    main.resize(800, 600);
    main.show();
    SplashDialog splash(bmp, &main);
    ASSERT_TRUE(splash.pictureLoaded());
    EXPECT_TRUE(splash.isVisible());
    // The window adds a one-pixel frame on each side: 300 + 2 by 200 + 2.
    EXPECT_EQ(splash.size(), QSize(302, 202));
    const QImage grab = splash.grab().toImage();
    grab.save(artefactPath("splash.png"));
    ASSERT_EQ(grab.size(), QSize(302, 202));
    const QColor frame(0, 0, 0);
    // The corners and the edge midpoints of the grab are the black frame.
    for (QPoint p : {QPoint(0, 0), QPoint(301, 0), QPoint(0, 201), QPoint(301, 201), QPoint(150, 0),
                     QPoint(0, 100)})
        EXPECT_EQ(QColor(grab.pixel(p)), frame) << p.x() << "," << p.y();
    // Inside the frame, grab row y shows picture row y - 1: row 100 is picture row 99, the last
    // red one, and row 101 is the first blue one.
    for (QPoint p : {QPoint(1, 1), QPoint(300, 1), QPoint(150, 100)})
        EXPECT_EQ(QColor(grab.pixel(p)), QColor(255, 0, 0)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 200), QPoint(300, 200), QPoint(150, 101)})
        EXPECT_EQ(QColor(grab.pixel(p)), QColor(0, 0, 255)) << p.x() << "," << p.y();

    // A click does not close it.
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_TRUE(splash.isVisible());
    tickToTheEnd(splash);
}

TEST(Splash, APictureThatDoesNotLoadKeepsTheTemplateSizeAndStillCloses) {
    TestFolder dir;
    const std::string damaged = dir.write("LOGO.BMP", "BM\x10\x00\x00\x00garbage");
    // A missing file, a damaged file and an empty path must all fall back the same way.
    for (const std::string& path : {dir.file("missing.bmp"), damaged, std::string()}) {
        QWidget main;
        main.show();
        SplashDialog splash(path, &main);
        EXPECT_FALSE(splash.pictureLoaded()) << path;
        const QFontMetrics fm(splash.font());
        // The fallback size follows the dialog's font: 186 quarters of the average character width
        // by 95 eighths of the line height.
        EXPECT_EQ(splash.size(), QSize(186 * fm.averageCharWidth() / 4, 95 * fm.height() / 8))
            << path;
        EXPECT_GT(splash.width(), 100) << path;
        splash.grab();  // paints without a picture
        tickToTheEnd(splash);
    }
}

TEST(Splash, TheRealTimerClosesItWithoutHelp) {
    QWidget main;
    main.show();
    SplashDialog splash("", &main);
    // Only the splash's own timer runs here; qWaitFor spins the event loop for up to ten seconds
    // until the splash hides.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 10000));
    // It still counts exactly kLastTick + 1 ticks, as the manual ticking does.
    EXPECT_EQ(splash.ticks(), SplashDialog::kLastTick + 1);
}

// Start-up with LOGO.BMP and LOGO.DOZ in the user folder.
class CustomisedStartup : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TabvaneApp> app;
    std::string keep;
    bool hadConfig = false;

    void SetUp() override {
        setPrompter(&prompter);
        // XDG_CONFIG_HOME is pointed into the test folder, and the tests put their files under
        // config/tabvane there. The old value, or its absence, is kept for TearDown.
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        hadConfig = saved != nullptr;
        keep = saved ? saved : "";
        std::filesystem::create_directories(folder.file("config/tabvane"));
        setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    }
    void TearDown() override {
        // The app is destroyed before the environment, the prompter and the global profile it
        // started with are put back.
        app.reset();
        hadConfig ? (void)setenv("XDG_CONFIG_HOME", keep.c_str(), 1)
                  : (void)unsetenv("XDG_CONFIG_HOME");
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }
    void start() {
        app = std::make_unique<TabvaneApp>();
        // The real socket would be shared with every other test started at
        // the same moment: one of them would take this start's hand-off.
        app->instanceSocket.clear();
        app->registersFileTypes = false;
        const char* argv[] = {"Tabvane5"};
        app->start(1, argv);
    }
};

TEST_F(CustomisedStartup, TheSplashComesUpOverTheMainWindowAndAboutFollowsLogoDoz) {
    // The picture is named in lower case here and LOGO.BMP elsewhere; both bring up the splash.
    folder.write("config/tabvane/logo.bmp", twoBandBmp(40, 20));
    folder.write("config/tabvane/LOGO.DOZ",
                 kMarker + "Acme\r\nAcme Tables\r\nhttp://acme.example/\r\nMail:\r\n");
    start();
    ASSERT_NE(app->splash(), nullptr);
    EXPECT_EQ(app->splash()->parentWidget(), app->mainFrame());
    EXPECT_TRUE(app->splash()->isVisible());
    // A 40 by 20 picture plus the one-pixel frame.
    EXPECT_EQ(app->splash()->size(), QSize(42, 22));

    // About is reached through the command registry, as a menu would reach it; the box then
    // follows LOGO.DOZ.
    app->runCommand(cmd::AppAbout);
    ASSERT_NE(app->aboutBox(), nullptr);
    EXPECT_TRUE(app->aboutBox()->isVisible());
    EXPECT_EQ(app->aboutBox()->windowTitle(), QStringLiteral("About Acme"));
    EXPECT_TRUE(app->aboutBox()->supportButton()->isVisible());
    app->aboutBox()->close();
}

// The frame goes where WindowPos says whether or not a splash came first:
// start after start, the saved place stays the same.
TEST_F(CustomisedStartup, WithASplashTheSavedPlaceStaysTheSameStartAfterStart) {
    folder.write("config/tabvane/LOGO.BMP", twoBandBmp(40, 20));
    const std::string ini = folder.file("config/tabvane/Tabvane5.INI");
    const std::string given = "30,40,700,500,1";
    std::ofstream(ini) << "[Settings]\r\nWindowPos=" << given << "\r\n";
    // Each of three runs starts, closes the main window, destroys the app and drops the global
    // profile, then reads the INI afresh from disk.
    for (int run = 1; run <= 3; ++run) {
        start();
        ASSERT_NE(app->splash(), nullptr);
        app->mainFrame()->close();
        app.reset();
        platform::setProfile(nullptr);
        // WindowPos must read back exactly as it was written before the first run.
        EXPECT_EQ(platform::Profile(ini).getString("Settings", "WindowPos", ""), given)
            << "after start " << run;
    }
}

// A LOGO.DOZ with the marker and no title line asks for no product name.
TEST_F(CustomisedStartup, ACustomisationWithoutATitleLineGivesAnEmptyTitle) {
    // Only the marker line: with no title line, the title is empty.
    folder.write("config/tabvane/LOGO.DOZ", kMarker);
    start();
    EXPECT_EQ(app->title(), "");
    EXPECT_EQ(app->mainFrame()->windowTitle(), QString());
}

TEST_F(CustomisedStartup, WithoutLogoBmpThereIsNoSplash) {
    start();
    EXPECT_EQ(app->splash(), nullptr);
    // Without a splash, the last start-up step is the command line's.
    EXPECT_EQ(app->startupSteps.back(), "command line");
}

}  // namespace
