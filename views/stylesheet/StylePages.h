#pragma once
// The pages of the style sheet. Each edits its part of the sheet's record
// (engine/StyleSheetSettings.h): it shows the record when it becomes current,
// checks and copies its fields back when it is left (a refused value keeps it
// current with its message), and at OK compares the record with the document
// to raise the sheet's flags. The rules themselves are window-free
// (engine/StylePageRules.h).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "engine/StyleSheetSettings.h"
#include "views/controls/CMemDCButton.h"
#include "views/controls/CSuperList.h"
#include "views/controls/ColorCombo.h"
#include "views/controls/EditableCombo.h"
#include "views/stylesheet/PropertySheet.h"

class CTabvane32Doc;

class StylePage : public CZtvPropertyPage {
    Q_OBJECT
public:
    StylePage(const QString& title, StyleSheetSettings& settings, CTabvane32Doc& doc);

protected:
    StyleSheetSettings& s;
    CTabvane32Doc& doc;
};

// ---- Style ----------------------------------------------------------------------
class CStylesSheet : public StylePage {
    Q_OBJECT
public:
    CStylesSheet(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void initPage() override;
    void activatePage() override;

    QListWidget* styleList;
    CMemDCButton* example;
    QLabel* exampleLabel;
    QButtonGroup* horizontal;
    QButtonGroup* vertical;
    QCheckBox *bold, *italic, *underline, *strikeout;
    QComboBox *pointSize, *pointsAfter, *font;
    ColorCombo *foreground, *background;

    void loadSelectedStyle();
    void drawExample();

private:
    CellFormat* selected();
    void changed(const std::function<void(CellFormat&)>& change);
    bool m_loading = false;
    std::uint32_t m_foreColour = 0;
    std::uint32_t m_backColour = 0;
};

// ---- Layout ---------------------------------------------------------------------
class CStyleLayout : public StylePage {
    Q_OBJECT
public:
    CStyleLayout(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void activatePage() override;
    bool leavePage() override;
    void okPage() override;

    std::array<QLineEdit*, 4> margins;  // left, right, top, bottom
    QCheckBox* useLogoBorder;
    QLineEdit* logoBorder;
    QComboBox* paper;
    QButtonGroup* orientation;
    QCheckBox *stretch, *noHorizontalStretch, *noCaptionStretch, *noScaling, *sideText;
    QLineEdit* sideWidth;
    QComboBox* noAutoFirstSpan;

private:
    void updateControls();
    bool metric() const;
    std::array<std::string, 4> m_marginTexts;
    bool m_marginsChecked = false;
};

// ---- Values ---------------------------------------------------------------------
class CStyleValues : public StylePage {
    Q_OBJECT
public:
    CStyleValues(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void activatePage() override;
    bool leavePage() override;

    QCheckBox* enable;
    std::array<QCheckBox*, 3> use;
    std::array<QLineEdit*, 6> bounds;  // from 1, to 1, from 2, to 2, from 3, to 3
    std::array<ColorCombo*, 3> colours;
    QCheckBox *excludeBase, *excludeTotals, *excludeSigs, *foregroundColours;
    QRadioButton *absolutes, *percentages;

    void updateRangeControls();

private:
    std::array<std::uint32_t, 3> m_colours{};
};

// ---- Shading --------------------------------------------------------------------
class CStyleShading : public StylePage {
    Q_OBJECT
public:
    CStyleShading(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void activatePage() override;
    bool leavePage() override;
    void okPage() override;

    QCheckBox* enable;
    QCheckBox* evenSwitch;    // hidden
    QCheckBox* followHidden;  // hidden
    QCheckBox* follow;
    ColorCombo *odd, *even;

    void updateShadingControls();

private:
    std::uint32_t m_odd = 0, m_even = 0;
};

// ---- Borders --------------------------------------------------------------------
// The example table of a bordering mode, drawn by our own code.
class BorderExample : public QWidget {
    Q_OBJECT
public:
    explicit BorderExample(QWidget* parent = nullptr);
    void setMode(int mode);
    int mode() const { return m_mode; }
    QSize sizeHint() const override { return {150, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode = 0;
};

class CStylesBorder : public StylePage {
    Q_OBJECT
public:
    CStylesBorder(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void activatePage() override;
    bool leavePage() override;
    void okPage() override;

    QButtonGroup* mode;
    QCheckBox* underlineCompletely;
    QLineEdit *thin, *thick;
    QCheckBox *framePages, *breakBoxing, *applyToAll;
    BorderExample* picture;

private:
    void modeChanged();
};

// ---- Strings --------------------------------------------------------------------
class CStylesString;

class CStylesStringList : public CSuperList {
    Q_OBJECT
public:
    explicit CStylesStringList(CStylesString* page);
    int editorKind(int column) override { return column == 1 ? 1 : 0; }
    int onEditChange(const std::string& text) override;

private:
    CStylesString* m_page;
};

class CStylesString : public StylePage {
    Q_OBJECT
public:
    CStylesString(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void initPage() override;
    bool leavePage() override;
    void okPage() override;

    // Copies the in-place edit's text into the row's field and shows it.
    void setPatternValue(const std::string& text, int row);

    void newPair();
    void editPair();
    void deletePair();

    // How a pair is picked: the Substitution Character dialog unless a test
    // answers; from / to come in as the pair to change (0 for a new one).
    std::function<bool(char& from, char& to)> pickPair;

    CStylesStringList* patterns;
    CSuperList* pairs;
    QPushButton *newButton, *editButton, *deleteButton;
    QCheckBox* oem;
    QComboBox* mapping;

private:
    void refillPairs(int select);
    void replacePair(int index, char from, char to);
    std::string m_oldMapping;
};

// ---- General --------------------------------------------------------------------
class CStyleGeneral : public StylePage {
    Q_OBJECT
public:
    CStyleGeneral(StyleSheetSettings& settings, CTabvane32Doc& doc);
    void activatePage() override;
    bool leavePage() override;
    void okPage() override;

    ColorCombo* fill;
    QComboBox* cellMargin;
    QCheckBox *smartFooters, *twoPerPage;
    QLineEdit* folder = nullptr;
    QPushButton* browse = nullptr;

private:
    std::uint32_t m_fill = 0;
};
