/*
 * Runs the document property sheet and the global styles sheet. CStyleDialog loads the document's
 * styles into m_settings, and every page works on those shared settings; applySheet() then commits
 * them with commitStyleSheet, which can ask the scope through askStyleScope. runDocumentProperties
 * runs the sheet for an open document and marks it changed only when the commit was not cancelled.
 * GlobalStyles runs the same sheet on a fresh document, then finish() writes the global template
 * and the [Values] profile settings.
 */
#include "views/stylesheet/CStyleDialog.h"

#include "views/stylesheet/ApplyStyleDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "export/ExcelExportOptions.h"
#include "platform/Cp1252.h"
#include "platform/Profile.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"
#include "windoc/MainFrameUi.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

CStyleDialog::CStyleDialog(const platform::UserText& caption, CTabvane32Doc& doc,
                           const StyleSheetTarget& target, int firstPage, QWidget* parent)
    : PropertySheet(caption, parent), m_doc(doc), m_target(target) {
    setHelpTopic(cmd::DocumentProperties);
    loadStyleSheet(m_settings, doc, target.hasView, target.selectedStyle, platform::profile());
    // The scope question is parented to this sheet, and the scope it returns is passed back by
    // reference.
    m_chooseScope = [this](int mode, int& scope) { return askStyleScope(this, mode, scope); };
    // The Layout and Strings pages appear only when the settings do not come from a document file,
    // which shifts the page indices.
    const bool tab = !m_settings.fromDocumentFile;
    if (tab) addPage(m_layout = new CStyleLayout(m_settings, doc));
    addPage(m_style = new CStylesSheet(m_settings, doc));
    addPage(m_borders = new CStylesBorder(m_settings, doc));
    if (tab) addPage(m_strings = new CStylesString(m_settings, doc));
    addPage(m_values = new CStyleValues(m_settings, doc));
    addPage(m_shading = new CStyleShading(m_settings, doc));
    addPage(m_general = new CStyleGeneral(m_settings, doc));
    setStartPage(firstPage);
}

CStyleDialog::~CStyleDialog() = default;

bool CStyleDialog::applySheet() {
    // A cancelled question still closes the sheet: the document then keeps
    // what it had.
    m_outcome = commitStyleSheet(m_doc, m_settings, m_target.currentPage, m_chooseScope,
                                 platform::profile());
    // Always true, so the sheet closes; callers read outcome() to learn whether the commit went
    // through.
    return true;
}

platform::UserText styleSheetCaption(const CTabvane32Doc& doc) {
    using platform::UserText;
    // A document file gets a fixed caption, with no template name.
    if (doc.fromDocumentFile) return "Document Properties using ZTV styles";
    UserText caption = "Document Properties using " +
                       (doc.templateIsGlobal ? UserText("Global") : UserText("Local")) + " styles";
    // The template's path is the file system's, so the caption is user text.
    const std::string& path = doc.templatePath;
    // Only '/' separates folders: "/data/tpl/Survey.dfn" gives "Survey.dfn" and the caption
    // "Document Properties using Local styles - [Survey.dfn]".
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // An empty name, or the default template's name in any letter case, adds no bracketed name.
    if (!name.empty() && !platform::equalsNoCase(name, "TABVANE.DFN"))
        caption += " - [" + UserText::path(name) + "]";  // the template's file name
    return caption;
}

bool askStyleScope(QWidget* parent, int mode, int& scope) {
    // Working on a copy leaves scope untouched when the question is cancelled.
    int result = scope;
    ApplyStyleDialog dialog(&result, mode, parent);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted) return false;
    scope = result;
    return true;
}

bool runDocumentProperties(QWidget* parent, CTabvane32Doc& doc, const StyleSheetTarget& target,
                           bool stylesPage) {
    // The styles page is index 0 when the Layout page is absent (a document file) and 1 when
    // Layout comes first.
    const int first = stylesPage ? (doc.fromDocumentFile ? 0 : 1) : 0;
    // The pages work on the document's styles until OK writes them.
    CCoolOleDoc::InUse held(doc);
    CStyleDialog sheet(styleSheetCaption(doc), doc, target, first, parent);
    sheet.setWindowModality(Qt::WindowModal);
    if (sheet.exec() != QDialog::Accepted) return false;
    // A question after OK that the user cancelled kept the document as it
    // was: nothing to mark, neither its pages nor its properties.
    if (sheet.outcome() == StyleSheetOutcome::Cancelled) return false;
    // The margin text shows the document's cell margin as a percentage, so 12 becomes "12%".
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
    if (MainFrameUi* ui = mainFrameUi())
        ui->setCenterMarginText(std::to_string(doc.cellMargin) + "%");
    doc.propertiesChanged = 1;
    return true;
}

// The sheet works on a default document with an empty target, so no view or page is involved.
GlobalStyles::GlobalStyles(QWidget* parent) : m_doc(std::make_unique<CTabvane32Doc>()) {
    m_sheet = std::make_unique<CStyleDialog>("Global Styles Properties", *m_doc, StyleSheetTarget{},
                                             0, parent);
}

GlobalStyles::~GlobalStyles() = default;

namespace {
// The value colouring and shading of the global styles become the program's
// [Values] settings at once, with the export switches kept there too.
void writeValueSettings(const CTabvane32Doc& d, platform::Profile& profile) {
    const char* colourKeys[3] = {"Range1Color", "Range2Color", "Range3Color"};
    const char* boundKeys[6] = {"Range1Low", "Range1Hi",  "Range2Low",
                                "Range2Hi",  "Range3Low", "Range3Hi"};
    const char* enableKeys[3] = {"EnableRange1", "EnableRange2", "EnableRange3"};
    for (std::size_t i = 0; i < 3; ++i)
        profile.writeInt("Values", colourKeys[i], static_cast<int>(d.rangeColours[i]));
    for (std::size_t i = 0; i < 6; ++i)
        profile.writeDouble("Values", boundKeys[i], d.rangeBounds[i]);
    for (std::size_t i = 0; i < 3; ++i) profile.writeInt("Values", enableKeys[i], d.useRange[i]);
    profile.writeInt("Values", "EnableValues", d.valueRangesOn);
    profile.writeInt("Values", "UseAbsolutes", d.rangesApplyToAbsolutes);
    profile.writeInt("Values", "ExcludeBase", d.excludeBase);
    profile.writeInt("Values", "ExcludeTotals", d.excludeTotals);
    profile.writeInt("Values", "ExcludeSigs", d.excludeSigs);
    profile.writeInt("Values", "ColorForeground", d.colourForeground);
    profile.writeInt("Values", "JoinLeft", excelExportOptions.JoinLeft);
    profile.writeInt("Values", "FirstTable", excelExportOptions.FirstTable);
    profile.writeInt("Values", "TotalsOnly", excelExportOptions.TotalsOnly);
    profile.writeInt("Values", "FullUnderline", d.fullUnderline);
    profile.writeInt("Values", "ColWidth", excelExportOptions.ColWidth);
    profile.writeInt("Values", "PercentColor", static_cast<int>(d.percentShadingColour));
    profile.writeInt("Values", "AbsoluteColor", static_cast<int>(d.absoluteShadingColour));
    profile.writeInt("Values", "ShadePercent", d.shadePercent);
    profile.writeInt("Values", "ShadeAbsolute", d.shadeAbsolute);
    profile.writeInt("Values", "ShadeFollowPercent", d.shadeFollowPercent);
    profile.writeInt("Values", "ShadeFollowAbsolute", d.shadeFollowAbsolute);
}
}  // namespace

void GlobalStyles::finish(bool accepted) {
    CTabvane32Doc& d = *m_doc;
    // A cancelled sheet or scope question writes no template, but the value settings below are
    // still written.
    if (accepted && m_sheet->outcome() != StyleSheetOutcome::Cancelled) {
        d.templateIsGlobal = 1;
        bool ownStyles = true;
        if (d.stylesChanged) {
            Prompter* p = prompter();
            // With no prompter the styles are saved as changed; the question defaults to No.
            ownStyles =
                !p || p->askYesNo(
                          "You made changes to the global document styles. Would you like to save "
                          "these to the global template?",
                          platform::IDNO) == platform::IDYES;
        }
        if (ownStyles) {
            writeGlobalTemplate(d, nullptr);
        } else {
            // The new properties with the styles the global template had.
            CTabvane32Doc old;
            writeGlobalTemplate(d, &old);
        }
    }
    // Runs on every finish, accepted or not, so the global document's value settings always reach
    // the profile.
    writeValueSettings(d, platform::profile());
}

void GlobalStyles::run(QWidget* parent) {
    // The GlobalStyles object owns the document and the sheet, so both live until finish() has
    // used them.
    GlobalStyles global(parent);
    global.sheet().setWindowModality(Qt::WindowModal);
    const bool accepted = global.sheet().exec() == QDialog::Accepted;
    global.finish(accepted);
}
