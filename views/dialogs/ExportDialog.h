#pragma once
// "Export": the format, the pages, how pages are split into files, how
// files are named and where they go, and the export settings. It opens with
// the profile's choices and the settings as they are; OK checks the page
// range and the title styles (a refused OK shows its message and stays
// open) and only then writes the profile and the settings. The Word 2000
// box is the one exception: it writes its key the moment it is clicked.
// White background; the controls keep their own colours on it.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "export/ExportChoices.h"
#include "export/ExportDialogCore.h"

class CTabvane32Doc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // The check boxes, by what they stand for.
    enum Box {
        OpenWhenExported,
        JoinLeft,
        SuppressPercent,
        SuppressSignif,
        ForceNonnumToZero,
        PercentsOnly,
        SuppressPercentages,
        ColWidth,
        TotalsOnly,
        UsePrevPath,
        SuppressPage,
        RtfLogos,
        WordSP3,
        RtfToc,
        RtfCenter,
        JoinLiterally,
        JoinTitles,
        UseStyles,
        ShowAnnotated,
        BoxCount
    };

    // currentPage: 1-based position of the shown page in the page list.
    ExportDialog(CTabvane32Doc& doc, int currentPage, QWidget* parent = nullptr);

    // After OK: the choices made and what they give (pages, output name).
    const ExportChoices& choices() const { return m_choices; }
    const ExportDialogOutcome& outcome() const { return *m_outcome; }
    // The document the export is of.
    CTabvane32Doc& document() const { return m_doc; }

    // The controls, for driving the dialog without a user.
    QRadioButton* formatButton(int format) const { return m_formats[format]; }
    QRadioButton* howButton(int how) const { return m_how[how]; }
    QRadioButton* rangeButton(int range) const { return m_ranges[range]; }
    QCheckBox* box(Box b) const { return m_boxes[b]; }
    QComboBox* titleList(int i) const { return m_titles[i]; }
    QLineEdit* pageListEdit() const { return m_pageList; }
    QLineEdit* prefixEdit() const { return m_prefix; }
    QLineEdit* pathEdit() const { return m_path; }
    QPushButton* browseButton() const { return m_browse; }

    void accept() override;

private:
    void buildControls();
    void showChoices();
    void applyFormat(int format);
    void updateNameControls();
    void usePreviousPathClicked();
    ExportChoices readControls() const;

    CTabvane32Doc& m_doc;
    int m_currentPage;
    std::string m_documentPath;
    ExportChoices m_choices;
    // Made anew by each OK (a page list is not assignable).
    std::unique_ptr<ExportDialogOutcome> m_outcome = std::make_unique<ExportDialogOutcome>();

    QRadioButton* m_formats[5] = {};
    QRadioButton* m_how[2] = {};
    QRadioButton* m_ranges[3] = {};
    QCheckBox* m_boxes[BoxCount] = {};
    QComboBox* m_titles[4] = {};
    QLineEdit* m_pageList = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
};
