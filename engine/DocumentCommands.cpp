#include "engine/DocumentCommands.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentReload.h"
#include "engine/TabLoader.h"
#include "engine/TemplateFile.h"
#include "engine/model/ZunaSymbol.h"
#include "engine/model/ZunaTable.h"
#include "platform/Folders.h"
#include "windoc/CommandRegistry.h"

namespace {

// The orientation request the loader reads (the requested orientation with
// the advice switched off, or 0 for automatic) and the plain value.
int requestOf(PageOrientation o) {
    const int plain = static_cast<int>(o);
    return plain == 0 ? 0 : plain | kNoOrientationAdvice;
}

bool alreadyIs(const CTabvane32Doc& doc, PageOrientation o) {
    if (o == PageOrientation::Automatic) return doc.orientationRequest == 0;
    return (doc.orientationRequest & 3) == static_cast<int>(o);
}

bool isLoaded(const CTabvane32Doc& doc) {
    return !doc.GetPathName().empty() && doc.pageList != nullptr;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

}  // namespace

CommandOutcome changeOrientation(CTabvane32Doc& doc, PageOrientation orientation,
                                 platform::Host& host) {
    if (!isLoaded(doc) || alreadyIs(doc, orientation)) return CommandOutcome::NotRun;
    if (doc.IsModified() && host.askYesNo(kOrientationLosesChanges) != platform::IDYES)
        return CommandOutcome::Cancelled;
    const int oldRequest = doc.orientationRequest;
    const int oldPlain = doc.orientation;
    doc.orientationRequest = requestOf(orientation);
    doc.orientation = static_cast<int>(orientation);
    // A reload, not an open: the templates are not read again, so style
    // edits made before the change stay.
    if (!reloadDocument(doc, ReloadStyles::Keep)) {
        doc.orientationRequest = oldRequest;
        doc.orientation = oldPlain;
        return CommandOutcome::Failed;
    }
    // The layout now differs from the one the properties were saved with.
    doc.propertiesChanged = 1;
    return CommandOutcome::Done;
}

bool mayReplaceFile(const std::string& path, platform::Host& host) {
    std::error_code ec;
    return !std::filesystem::exists(path, ec) ||
           host.askYesNoDefaultNo(platform::UserText::path(path) +
                                  " already exists.\nDo you want to replace it?") ==
               platform::IDYES;
}

CommandOutcome saveTemplateAs(CTabvane32Doc& doc, const std::string& chosen, platform::Host& host) {
    const std::string target = platform::forceExtension(absolute(chosen), "DFN");
    if (!mayReplaceFile(target, host)) return CommandOutcome::Cancelled;
    std::string error;
    // The pictures a saved template carries are those the user placed on
    // every page, as they stand on the first page now, not the list the
    // document's own template brought in.
    if (writeTemplate(doc, target, 0, nullptr, &error) != 1) {
        host.messageBox("Can't write the template " + platform::UserText::path(target) + ": " +
                            platform::UserText::systemText(error) + ".",
                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return CommandOutcome::Failed;
    }
    return CommandOutcome::Done;
}

bool confirmApplyTemplate(CTabvane32Doc& doc, platform::Host& host) {
    return doc.propertiesChanged == 0 ||
           host.askYesNo(kTemplateLosesPropertyChanges) == platform::IDYES;
}

CommandOutcome applyTemplate(CTabvane32Doc& doc, const std::string& path, platform::Host& host) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return CommandOutcome::NotRun;
    const bool modified = doc.IsModified();
    const platform::Rect printArea = doc.printArea;
    const int pageWidth = doc.pageWidth, pageHeight = doc.pageHeight;
    if (doc.readTemplate(path, nullptr, 1, 0) != 0) {
        host.messageBox(kNotATemplate, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return CommandOutcome::Failed;
    }
    doc.templatePath = absolute(path);
    doc.templateIsGlobal = 0;
    doc.printArea = printArea;
    doc.pageWidth = pageWidth;
    doc.pageHeight = pageHeight;
    // Scaling works on the sizes in force: the styles the template left
    // alone hold them scaled already, and would be scaled a second time
    // (and differ from what their saved file reads back). Every style starts
    // from its unscaled size.
    doc.resetStyleSizes();
    doc.scaleStyleSizes();
    std::vector<BaseSymbol*> styles;
    doc.symbolTable->forEach([&](BaseSymbol* b) {
        if (static_cast<ZunaSymbol*>(b)->type == SY_STYLE_ID) styles.push_back(b);
    });
    for (BaseSymbol* style : styles) doc.applyStyleToAllPages(style);
    // A document read from its own file has no table file to lay it out
    // again: the restyled pages are what it now holds, and closing it must
    // ask before they are lost. A table file's document is laid out again
    // below, and keeps its flag.
    if (doc.fromDocumentFile) {
        doc.SetModifiedFlag(true);
        return CommandOutcome::Done;
    }
    doc.SetModifiedFlag(modified);
    if (modified && host.askYesNo(kTemplateReloadLosesChanges) != platform::IDYES)
        return CommandOutcome::Done;
    // The styles just applied are the ones the layout must use.
    if (reloadDocument(doc, ReloadStyles::Keep)) {
        doc.propertiesChanged = 0;
        doc.stylesChanged = 0;
        doc.stylesRedefined = 0;
    }
    return CommandOutcome::Done;
}

std::string saveAsProposal(const std::string& documentPath) {
    return platform::forceExtension(std::filesystem::path(documentPath).filename().string(), "ztv");
}

void addOrientationUpdates(CommandTarget& target, const CTabvane32Doc& doc) {
    const int orientations[] = {cmd::AutoOrientation, cmd::Landscape, cmd::Portrait};
    for (int i = 0; i < 3; ++i)
        target.onUpdate(orientations[i], [&doc, i](CommandUpdate& u) {
            u.check((doc.orientation & 3) == i);
            u.enable(doc.fromDocumentFile == 0);
        });
}
