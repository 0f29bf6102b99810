// The property sheet window over the shared protocol, the example box and the
// colour list, driven offscreen; the colour list's pictures are kept.

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "engine/model/StandardColours.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/controls/CMemDCButton.h"
#include "views/controls/ColorCombo.h"
#include "views/stylesheet/PropertySheet.h"
#include "windoc/FormatChoices.h"

namespace {

// Full path in the test artefacts folder for a saved picture.
QString artefact(const char* name) {
    return artefactPath(name);
}

// A page that refuses to be left while its field holds "bad", showing a message through the
// prompter, and logs its init and OK calls under its title so tests can check the order they run
// in.
struct NumberPage : CZtvPropertyPage {
    NumberPage(const QString& title, std::vector<std::string>& log)
        : CZtvPropertyPage(title), log(log) {
        edit = new QLineEdit(this);
    }
    void initPage() override { log.push_back(title().toStdString() + ".init"); }
    bool leavePage() override {
        if (edit->text() == "bad") return refuse("Please enter a number.");
        return true;
    }
    void okPage() override { log.push_back(title().toStdString() + ".ok"); }
    std::vector<std::string>& log;
    QLineEdit* edit;
};

// Counts how often the sheet-wide apply step runs after every page has accepted OK.
struct CountingSheet : PropertySheet {
    using PropertySheet::PropertySheet;
    bool applySheet() override {
        ++applied;
        return true;
    }
    int applied = 0;
};

struct PropertySheetTest : ::testing::Test {
    // The prompter and log are declared before the sheet and the pages, since the pages write to
    // the log and refusals go through the prompter.
    ScriptedPrompter prompter;
    std::vector<std::string> log;
    CountingSheet sheet{"Two pages"};
    NumberPage* one = new NumberPage("One", log);
    NumberPage* two = new NumberPage("Two", log);
    PropertySheetTest() {
        setPrompter(&prompter);
        sheet.addPage(one);
        sheet.addPage(two);
    }
    ~PropertySheetTest() override { setPrompter(nullptr); }
};

TEST_F(PropertySheetTest, RefusedValueKeepsItsTabWithTheMessage) {
    sheet.show();
    one->edit->setText("bad");
    // The user clicks the second tab.
    QTest::mouseClick(sheet.tabs()->tabBar(), Qt::LeftButton, {},
                      sheet.tabs()->tabBar()->tabRect(1).center());
    // Both the tab widget and the sheet's own index stay on the first page, and the refusal
    // message was shown exactly once.
    EXPECT_EQ(sheet.tabs()->currentIndex(), 0);
    EXPECT_EQ(sheet.currentIndex(), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Please enter a number.");
    // OK is refused too and the sheet stays open.
    EXPECT_FALSE(sheet.pressOk());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.applied, 0);
    one->edit->setText("12");
    QTest::mouseClick(sheet.tabs()->tabBar(), Qt::LeftButton, {},
                      sheet.tabs()->tabBar()->tabRect(1).center());
    EXPECT_EQ(sheet.currentIndex(), 1);
    EXPECT_EQ(sheet.tabs()->currentIndex(), 1);
}

TEST_F(PropertySheetTest, OkRunsShownPagesThenTheSheet) {
    // Starting on the second page means only that page is shown, so only it is initialised and
    // only it gets OK before the sheet applies once.
    sheet.setStartPage(1);
    sheet.show();
    sheet.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(log, (std::vector<std::string>{"Two.init", "Two.ok"}));
    EXPECT_EQ(sheet.applied, 1);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(PropertySheetTest, CancelRunsNothing) {
    sheet.show();
    ASSERT_TRUE(sheet.selectPage(1));
    sheet.buttons()->button(QDialogButtonBox::Cancel)->click();
    // Both pages were shown, so both were initialised; Cancel calls no page's OK and does not
    // apply the sheet.
    EXPECT_EQ(log, (std::vector<std::string>{"One.init", "Two.init"}));
    EXPECT_EQ(sheet.applied, 0);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(PropertySheetTest, FontsAreSetOncePerPage) {
    // Fonts are set on a page when it is first shown, not when it is added, so the second page has
    // none until it is selected.
    EXPECT_FALSE(one->fontsSet());
    sheet.show();
    EXPECT_TRUE(one->fontsSet());
    EXPECT_FALSE(two->fontsSet());
    ASSERT_TRUE(sheet.selectPage(1));
    ASSERT_TRUE(sheet.selectPage(0));
    EXPECT_TRUE(two->fontsSet());
}

TEST(MemDCButtonTest, WhiteUntilTheOwnerDraws) {
    CMemDCButton button;
    button.resize(60, 30);
    // The middle pixel stays white both before the memory surface exists and right after it is
    // created.
    EXPECT_EQ(button.grab().toImage().pixel(30, 15), qRgb(255, 255, 255));
    button.createMemDC();
    EXPECT_EQ(button.grab().toImage().pixel(30, 15), qRgb(255, 255, 255));
    {
        // The painter is scoped so it ends before update and grab, leaving the red rectangle at 10
        // to 30 across and 10 to 20 down; pixel 15,15 falls inside it and 5,5 outside.
        QPainter p(&button.surface());
        p.fillRect(10, 10, 20, 10, Qt::red);
    }
    button.update();
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 255, 255));
}

ColorCombo* colourList(const std::vector<std::string>& names, int customIndex,
                       std::uint32_t custom) {
    auto* box = new ColorCombo;
    for (const std::string& n : names) box->addItem(QString::fromStdString(n));
    box->setCustomIndex(customIndex);
    box->setCustomColour(custom);
    box->resize(140, 24);
    return box;
}

// A swatch of nullopt means the entry is drawn in the window colour rather than a colour of its
// own.
struct SwatchCase {
    int customIndex;
    int item;
    bool disabled;
    std::optional<std::uint32_t> swatch;
};

TEST(ColorComboTest, SwatchRule) {
    const std::uint32_t custom = 0x1EC80A;
    // Colours keep red in the low byte and blue in the high byte, so 0x800000 is a dark blue.
    const SwatchCase cases[] = {
        {16, 0, false, 0x000000},
        {16, 4, false, 0x800000},  // Dark Blue
        {16, 15, false, 0xFFFFFF},
        {16, 16, false, custom},        // Other... with the custom colour
        {17, 16, false, std::nullopt},  // Transparent: the window colour
        {17, 17, false, custom},
        {16, 3, true, std::nullopt},  // disabled: every swatch the window colour
        {16, 16, true, std::nullopt},
        {16, 18, false, std::nullopt},  // past the list
    };
    // 18 is the list length: a custom index of 16 puts the custom colour on item 16, while an
    // index of 17 leaves item 16 to Transparent; a disabled list or an item at 18 or beyond has no
    // swatch of its own.
    for (const SwatchCase& c : cases)
        EXPECT_EQ(ColorCombo::swatchRule(c.item, 18, c.customIndex, custom, c.disabled), c.swatch)
            << c.customIndex << " " << c.item << " " << c.disabled;
}

TEST(ColorComboTest, GrabShowsTheCustomEntryInItsColour) {
    std::unique_ptr<ColorCombo> box(
        colourList(foregroundColourNames(), kForegroundOtherIndex, 0x1EC80A));
    box->setCurrentIndex(16);
    const QRect field = box->fieldRect();
    // The sampled point is three pixels inside the field's left edge, halfway down, where the
    // current entry's swatch is drawn.
    const QPoint swatch(field.left() + 3, field.center().y());
    QImage shot = box->grab().toImage();
    shot.save(artefact("colour-combo-custom.png"));
    // 0x1EC80A shows as red 0x0A, green 0xC8, blue 0x1E, because the low byte is red.
    EXPECT_EQ(shot.pixel(swatch), qRgb(0x0A, 0xC8, 0x1E));

    box->setCurrentIndex(9);  // Red
    shot = box->grab().toImage();
    EXPECT_EQ(shot.pixel(swatch), qRgb(255, 0, 0));

    box->setEnabled(false);
    shot = box->grab().toImage();
    shot.save(artefact("colour-combo-disabled.png"));
    EXPECT_NE(shot.pixel(swatch), qRgb(255, 0, 0));
}

TEST(ColorComboTest, PopupEntriesUseTheSameRule) {
    std::unique_ptr<ColorCombo> box(
        colourList(backgroundColourNames(), kBackgroundOtherIndex, 0x0000FF));
    QImage image(140, 20, QImage::Format_RGB32);
    // Black background, so a pixel that drawEntry left untouched could not pass for either
    // expected colour.
    image.fill(Qt::black);
    {
        QPainter p(&image);
        box->drawEntry(p, QRect(0, 0, 140, 20), 17, false);
    }
    EXPECT_EQ(image.pixel(2, 10), qRgb(255, 0, 0));  // custom 0x0000FF is red
    {
        QPainter p(&image);
        box->drawEntry(p, QRect(0, 0, 140, 20), 16, false);  // Transparent
    }
    // Transparent is drawn in the palette's Base colour, the same window colour the swatch rule
    // gives.
    EXPECT_EQ(image.pixel(2, 10), box->palette().color(QPalette::Base).rgb());
    image.save(artefact("colour-combo-entries.png"));
}

}  // namespace
