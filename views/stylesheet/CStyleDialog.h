#pragma once
// The style sheet: one property sheet over a document's styles and
// properties (Layout and Strings only for a document read from a TAB file),
// or over a fresh document for the global styles (no view). After OK it
// applies the edited styles at the scope the user picks, writes the record
// back and, when the TAB file must be read again, reloads the document with
// the styles just applied (engine/StyleChanges.h).

#include <memory>
#include <string>

#include "engine/StyleChanges.h"
#include "views/stylesheet/PropertySheet.h"

class CTabvane32Doc;
class CStylesSheet;
class CStyleLayout;
class CStyleValues;
class CStyleShading;
class CStylesBorder;
class CStylesString;
class CStyleGeneral;

// Where the sheet was opened: a view's page and selected element's style, or
// no view at all (global styles).
struct StyleSheetTarget {
    bool hasView = false;
    int currentPage = 0;
    std::string selectedStyle;
};

class CStyleDialog : public PropertySheet {
    Q_OBJECT
public:
    // firstPage: the index of the page shown first.
    CStyleDialog(const platform::UserText& caption, CTabvane32Doc& doc,
                 const StyleSheetTarget& target, int firstPage, QWidget* parent = nullptr);
    ~CStyleDialog() override;

    StyleSheetSettings& settings() { return m_settings; }
    CTabvane32Doc& document() { return m_doc; }
    // The "Apply Style Changes" question; a test answers it itself.
    void setScopeChooser(StyleScopeChooser chooser) { m_chooseScope = std::move(chooser); }
    // What OK did (Cancelled also when the sheet was cancelled or not run).
    StyleSheetOutcome outcome() const { return m_outcome; }

    CStylesSheet* stylePage() const { return m_style; }
    CStyleLayout* layoutPage() const { return m_layout; }
    CStyleValues* valuesPage() const { return m_values; }
    CStyleShading* shadingPage() const { return m_shading; }
    CStylesBorder* bordersPage() const { return m_borders; }
    CStylesString* stringsPage() const { return m_strings; }
    CStyleGeneral* generalPage() const { return m_general; }

protected:
    bool applySheet() override;

private:
    CTabvane32Doc& m_doc;
    StyleSheetTarget m_target;
    StyleSheetSettings m_settings;
    StyleScopeChooser m_chooseScope;
    StyleSheetOutcome m_outcome = StyleSheetOutcome::Cancelled;
    CStylesSheet* m_style = nullptr;
    CStyleLayout* m_layout = nullptr;
    CStyleValues* m_values = nullptr;
    CStyleShading* m_shading = nullptr;
    CStylesBorder* m_borders = nullptr;
    CStylesString* m_strings = nullptr;
    CStyleGeneral* m_general = nullptr;
};

// "Document Properties using ZTV styles", or "... using Global/Local styles"
// with " - [NAME.DFN]" when the document's template is not TABVANE.DFN.
// User text: the template's name as the file system holds it.
platform::UserText styleSheetCaption(const CTabvane32Doc& doc);

// The scope question, "Apply Style Changes": current page, all pages, and
// (mode < 0) all pages and then reload.
bool askStyleScope(QWidget* parent, int mode, int& scope);

// Document Properties (first page) and Styles (the Style page) of a view:
// runs the sheet; on OK the document is marked modified and its properties
// changed, and the views repaint. True on OK; false also when a question
// after OK was cancelled (the document then kept everything, its marks too).
bool runDocumentProperties(QWidget* parent, CTabvane32Doc& doc, const StyleSheetTarget& target,
                           bool stylesPage);

// Global Styles: the sheet over a fresh document; after OK the user's global
// template (asking whether changed styles go into it), and after OK or
// Cancel the value-colouring settings of [Values].
class GlobalStyles {
public:
    explicit GlobalStyles(QWidget* parent = nullptr);
    ~GlobalStyles();
    CStyleDialog& sheet() { return *m_sheet; }
    CTabvane32Doc& document() { return *m_doc; }
    // After the sheet closed: accepted tells how.
    void finish(bool accepted);
    // Runs it modally.
    static void run(QWidget* parent);

private:
    std::unique_ptr<CTabvane32Doc> m_doc;
    std::unique_ptr<CStyleDialog> m_sheet;
};
