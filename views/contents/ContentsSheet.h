#pragma once
// "Contents Properties": the contents pane's sheet of four pages. Columns
// chooses and orders the pane's columns, Styles the page styles that make up
// each entry's title and base, General how the contents print and which
// rows they show, Font the pane's font. The pages write into the document;
// on OK the pane applies what changed and CONTENTS.HDG is written again in
// the user folder. The decisions live in engine/ContentsSheetCore.h.

#include <vector>

#include "engine/ContentsSheetCore.h"
#include "platform/DeviceContext.h"
#include "views/stylesheet/PropertySheet.h"

class ContentsView;
class CMemDCButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class ContentsColumnsPage : public CZtvPropertyPage {
public:
    explicit ContentsColumnsPage(ContentsView& pane);
    void initPage() override;
    void okPage() override;
    void refresh(int a, int v);
    void updateButtons();

    ContentsColumnsChoice choice;
    QListWidget* availableList;
    QListWidget* visibleList;
    QPushButton* addButton;
    QPushButton* removeButton;
    QPushButton* upButton;
    QPushButton* downButton;
    QCheckBox* showTags;
    QCheckBox* rightJustify;
    QPushButton* okButton = nullptr;  // the sheet's, disabled with no column

private:
    ContentsView& m_pane;
};

class ContentsStylesPage : public CZtvPropertyPage {
public:
    explicit ContentsStylesPage(ContentsView& pane);
    void initPage() override;
    bool leavePage() override;
    void okPage() override;
    void applyEnabling();
    ContentsStylesChoice read() const;

    QCheckBox* concatenate;
    QCheckBox* separateLines;
    QComboBox* titles[4];
    QCheckBox* baseOnlyWithDescription;
    QComboBox* base;
    QComboBox* baseColumn;
    QCheckBox* actualPageNumbers;
    bool rebuilt = false;

private:
    ContentsView& m_pane;
};

class ContentsGeneralPage : public CZtvPropertyPage {
public:
    explicit ContentsGeneralPage(ContentsView& pane);
    void initPage() override;
    void okPage() override;
    void applyEnabling();

    QCheckBox* printWithTables;
    QCheckBox* printFirst;
    QCheckBox* pageNumbers;
    QCheckBox* roman;
    QCheckBox* uppercase;
    QLineEdit* header;
    QLineEdit* footer;
    QCheckBox* hideDuplicates;
    QCheckBox* rowLines;
    QCheckBox* hideBorder;
    bool rebuilt = false;

private:
    ContentsView& m_pane;
};

class ContentsFontPage : public CZtvPropertyPage {
public:
    explicit ContentsFontPage(ContentsView& pane);
    void initPage() override;
    void activatePage() override { drawExample(); }
    void okPage() override;
    // "Example - <face>" in the working font, centred in the example box
    // with a 2-pixel offset, as the pane will draw it.
    void drawExample();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QListWidget* faces;
    QListWidget* sizes;
    QCheckBox* bold;
    QCheckBox* italic;
    CMemDCButton* example;
    platform::LogFont working;

private:
    ContentsView& m_pane;
};

class ContentsSheet : public PropertySheet {
public:
    explicit ContentsSheet(ContentsView& pane, QWidget* parent = nullptr);
    ContentsColumnsPage* columns;
    ContentsStylesPage* styles;
    ContentsGeneralPage* general;
    ContentsFontPage* font;

protected:
    bool applySheet() override;

private:
    ContentsView& m_pane;
};
