#include "engine/DocumentOpenSave.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentCommands.h"
#include "engine/DocumentFile.h"
#include "engine/PropertyRecords.h"
#include "engine/TabLoader.h"
#include "engine/TableInput.h"
#include "engine/TemplateFile.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/TitleMarks.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/serial/FormatText.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/LoadingScope.h"
#include "platform/OwnFolder.h"
#include "platform/TempFolder.h"
#include "platform/UserText.h"

namespace {

bool sameNoCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

bool isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void report(bool batch, const platform::UserText& said) {
    if (batch) {
        const std::string& text = said.utf8();
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else {
        platform::host().messageBox(said, platform::MB_OK);
    }
}

// Reads the global template, then the document's own one.
bool readTemplates(CTabvane32Doc& doc, const std::string& documentPath) {
    const std::string global = CTabvane32Doc::globalTemplatePath();
    if (!global.empty()) {
        doc.templateFolder = folderOf(global);
        if (readTemplate(doc, global, nullptr, 1, 1) != 0) {
            platform::host().messageBox(
                "The global template " + platform::UserText::path(global) + " cannot be read.",
                platform::MB_OK);
            return false;
        }
        doc.templatePath = global;
        doc.templateIsGlobal = 1;
        doc.templateLoaded = 1;
    }

    // A template the caller names is applied wherever it is; the implicit
    // one only from the document's own folder.
    std::string own;
    if (!doc.templateArgument.empty()) {
        FileName name(doc.templateArgument.c_str());
        name.makeFull();
        own = name.path;
    } else {
        own = platform::findFileNoCase(folderOf(documentPath), "tabvane.dfn");
    }
    if (isFile(own)) {
        doc.templateFolder = folderOf(own);
        readTemplate(doc, own, nullptr, 1, 0);
        doc.templatePath = own;
        doc.templateIsGlobal = 0;
        doc.templateLoaded = 1;
        doc.observers.notify(DocumentChange::Contents);  // the pane's font may have changed
    }
    return true;
}

// What a picture entry of a template says: where the picture goes on a page
// of the document, the path as stored and the file it was found at ("" when
// none was).
struct TemplatePicture {
    ZunaRect rect;
    std::string stored;
    std::string file;  // the file system's path found, "" when none
    std::string text;  // that path as the picture element's text
};

// Reads one picture entry "l,t,r,b,path"; false when it names no path.
bool readTemplatePicture(const CTabvane32Doc& doc, const std::string& entry, TemplatePicture& out) {
    const char* p = entry.c_str();
    int l = readNumber(p);
    int t = readNumber(p);
    int r = readNumber(p);
    int b = readNumber(p);
    if (*p == ',') ++p;
    out.stored = p;
    if (out.stored.empty()) return false;

    ZunaRect& rect = out.rect;
    if (doc.pageHeight > doc.pageWidth) {
        const double x = static_cast<double>(doc.pageHeight) / doc.pageWidth;
        rect.left = static_cast<int>(l / x + doc.margins[MarginLeft]);
        rect.top = static_cast<int>(t * x + doc.margins[MarginTop]);
    } else {
        rect.left = doc.margins[MarginTop] + l;
        rect.top = doc.margins[MarginRight] + t;
    }
    rect.right = rect.left + (r - l);
    rect.bottom = rect.top + (b - t);
    if (rect.right > doc.printArea.right) {
        const int excess = rect.right - doc.printArea.right;
        rect.left -= excess;
        rect.right -= excess;
    }
    if (rect.bottom > doc.printArea.bottom) {
        const int excess = rect.bottom - doc.printArea.bottom;
        rect.top -= excess;
        rect.bottom -= excess;
    }

    // A path written on Windows is looked up as stored paths are.
    out.file = platform::resolveStoredPath(out.stored, doc.GetPathName());
    out.text = platform::fileNameToText(out.file);
    return true;
}

// The stored name: no file of it was found.
platform::UserText cannotFindText(const TemplatePicture& picture) {
    return "Can't find file '" +
           platform::storedNameForUser(platform::documentLeafName(picture.stored)) +
           "', picture not added.";
}

// The file found on disk, by its own name.
platform::UserText noPermissionText(const TemplatePicture& picture) {
    return "You don't have permission to read file '" +
           platform::UserText::path(leafOf(picture.file)) + "', picture not added.";
}

// One picture entry placed on every page that does not have it yet.
void placeTemplatePicture(CTabvane32Doc& doc, const std::string& entry, bool batch) {
    TemplatePicture picture;
    if (!readTemplatePicture(doc, entry, picture)) return;
    const std::string& stored = picture.stored;
    const std::string& file = picture.file;
    const std::string& text = picture.text;
    const ZunaRect& rect = picture.rect;
    bool reported = false;
    for (ZunaList* page = doc.pageList; page; page = page->next()) {
        auto* pg = static_cast<ZunaPage*>(page);
        PageVisit visit(pg, PageVisit::Kind::Edits);
        bool present = false;
        for (ZunaList* e = pg->items(); e && !present; e = e->next())
            present = e->type == ZI_PICTURE &&
                      (::strcasecmp(e->textOrEmpty(), stored.c_str()) == 0 ||
                       (!file.empty() && ::strcasecmp(e->textOrEmpty(), text.c_str()) == 0));
        if (present) continue;
        if (file.empty()) {
            if (!reported) report(batch, cannotFindText(picture));
            reported = true;
            continue;
        }
        if (::access(file.c_str(), R_OK) != 0) {
            report(batch, noPermissionText(picture));
            continue;
        }
        ZunaCell* cell = ZunaCell::create(*doc.cellPool, rect, *doc.strings, text.c_str(),
                                          ZI_PICTURE, nullptr, nullptr);
        if (!cell) continue;
        cell->addFlags(ElementFlag::PictureOnAllPages);
        pg->addItem(cell, pictureSequenceNumber());
    }
    ++pictureSequenceNumber();
}

// The messages placeTemplatePicture gives for `pages` pages that were
// written and freed as they were built (a fresh page never holds a template
// picture), so a streamed load tells the user what a held one does. The
// pages of such a load go to exports that leave pictures out.
void reportStreamedTemplatePicture(CTabvane32Doc& doc, const std::string& entry, bool batch,
                                   int pages) {
    TemplatePicture picture;
    if (!readTemplatePicture(doc, entry, picture)) return;
    if (pages > 0 && picture.file.empty()) {
        report(batch, cannotFindText(picture));
    } else if (pages > 0 && ::access(picture.file.c_str(), R_OK) != 0) {
        for (int i = 0; i < pages; ++i) report(batch, noPermissionText(picture));
    }
    ++pictureSequenceNumber();
}

// The picture lines the global template file itself holds: a document read
// from a .ztv file has its own picture list, and writing that back would
// strip the global template of its pictures.
std::unique_ptr<ArgcArgv> templatePictureLines(const std::string& path) {
    auto lines = std::make_unique<ArgcArgv>();
    FileBuff in(path, "rb", 4096);
    std::string line;
    bool first = true;
    while (in.isOpen() && in.readLine(line, 65536, true, false)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (first) {
            first = false;
            if (line != ";Tabrine Template") break;
            continue;
        }
        if (line.size() >= 2 && line[0] == 'I') lines->add(line.c_str() + 2);
    }
    return lines;
}

}  // namespace

bool writeGlobalTemplate(CTabvane32Doc& doc, CTabvane32Doc* styleSource) {
    const std::string target = globalTemplateWritePath();
    if (target.empty() || platform::userFolder().empty()) {
        platform::host().messageBox("The global template cannot be saved: there is no user folder.",
                                    platform::MB_OK);
        return false;
    }
    // Written only as the user's own file, in a folder of their own, through
    // the folder the check opened.
    const platform::OwnFile file = platform::ownFile(target, true);
    if (!file.usable()) {
        platform::host().messageBox("The global template cannot be saved: " +
                                        platform::UserText::systemText(file.refusal) + ".",
                                    platform::MB_OK);
        return false;
    }
    std::unique_ptr<ArgcArgv> own = std::move(doc.pictureList);
    doc.pictureList = templatePictureLines(doc.templatePath);
    std::string error;
    const int written = writeTemplate(doc, file.through(), 1, styleSource, &error);
    doc.pictureList = std::move(own);
    if (!written) {
        platform::host().messageBox("The global template could not be saved (" +
                                        platform::UserText::systemText(file.folder.shown(error)) +
                                        ").",
                                    platform::MB_OK);
        return false;
    }
    return true;
}

std::vector<TemplatePicturePlacement> freshPageTemplatePictures(const CTabvane32Doc& doc,
                                                                std::int32_t firstGroup) {
    std::vector<TemplatePicturePlacement> out;
    if (!doc.pictureList) return out;
    std::int32_t group = firstGroup;
    for (int i = 0; i < doc.pictureList->argc(); ++i) {
        TemplatePicture picture;
        if (!readTemplatePicture(doc, doc.pictureList->argv(i), picture)) continue;
        // A page has the picture already when an earlier entry placed its file.
        bool present = false;
        for (const TemplatePicturePlacement& placed : out)
            present = present || ::strcasecmp(placed.file.c_str(), picture.stored.c_str()) == 0 ||
                      (!picture.file.empty() &&
                       ::strcasecmp(placed.file.c_str(), picture.text.c_str()) == 0);
        if (!present && !picture.file.empty() && ::access(picture.file.c_str(), R_OK) == 0)
            out.push_back({picture.rect, picture.text, group});
        ++group;
    }
    return out;
}

std::int32_t& pictureSequenceNumber() {
    static std::int32_t number = 0;
    return number;
}

std::string globalTemplateWritePath() {
    return platform::userFilePath("TABVANE.DFN");
}

bool openDocument(CTabvane32Doc& doc, const std::string& pathArgument, TabLoadStatus* status,
                  PageSink* sink) {
    const bool batch = !pathArgument.empty() && pathArgument[0] == '*';
    FileName full(pathArgument.c_str() + (batch ? 1 : 0));
    full.makeFull();
    platform::LoadingScope loading(full.path);
    return openDocumentInLoadingScope(doc, pathArgument, status, sink);
}

bool openDocumentInLoadingScope(CTabvane32Doc& doc, const std::string& pathArgument,
                                TabLoadStatus* status, PageSink* sink) {
    std::string path = pathArgument;
    const bool batch = !path.empty() && path[0] == '*';
    if (batch) path.erase(0, 1);

    doc.contentsColumns.load();

    FileName full(path.c_str());
    full.makeFull();
    path = full.path;
    const std::string extension = extensionOf(path);
    if (sameNoCase(extension, "DFN") || sameNoCase(extension, "BMP")) return false;

    doc.opening = 1;
    doc.observers.notify(DocumentChange::Everything);  // views drop what they point at
    doc.resetStorage();
    doc.pageCount = 0;
    // A reloaded document starts without an Attachments page: the first page
    // read must not be taken for one.
    doc.hasAttachments = 0;

    if (!doc.keepStylesOnReload) {
        if (!readTemplates(doc, path)) {
            doc.opening = 0;
            return false;
        }
    } else {
        doc.resetStyleSizes();
    }

    platform::Host& host = platform::host();
    bool streamed = false;
    if (sameNoCase(extension, "ZTV")) {
        // A pipe is read once into a copy; what is no file is refused.
        InputSource source;
        const InputSource::Result input = source.open(path);
        platform::UserText error;
        bool read = false;
        if (input == InputSource::Result::Ready) {
            doc.readingPath = path.c_str();
            read = readDocument(doc, source.readFrom(), doc.mainView, 0, &error);
            doc.readingPath = nullptr;
            error = "it " + error;
        } else if (input == InputSource::Result::Refused) {
            error = platform::UserText::systemText(source.reason());
        }
        // Why the file was refused shows without the loading dialog.
        host.readingOver();
        if (!read) {
            if (input != InputSource::Result::Cancelled)
                host.messageBox("Can't open the document " + platform::UserText::path(path) + ": " +
                                    error + ".",
                                platform::MB_OK);
            doc.opening = 0;
            return false;
        }
        doc.fromDocumentFile = 1;
    } else {
        const int flags = (doc.orientation != 0 && !(doc.orientationRequest & kNoOrientationAdvice))
                              ? doc.orientation | kNoOrientationAdvice
                              : doc.orientationRequest & ~kNoOrientationAdvice;
        const TabLoadStatus loaded = loadTabFile(doc, path, doc.mainView != nullptr, flags, sink);
        if (status) *status = loaded;
        streamed = sink != nullptr;
        doc.fromDocumentFile = 0;
        // The loader has told the user why; the open fails with nothing shown.
        if (loaded.result == TabLoadResult::CannotOpen ||
            loaded.result == TabLoadResult::NotATableFile ||
            loaded.result == TabLoadResult::CancelledPass1) {
            doc.opening = 0;
            return false;
        }
    }

    doc.SetModifiedFlag(false);
    if (doc.pictureList) {
        // Placing may not change the list under the loop.
        std::vector<std::string> entries;
        for (int i = 0; i < doc.pictureList->argc(); ++i)
            entries.push_back(doc.pictureList->argv(i));
        for (const std::string& entry : entries) {
            if (streamed)
                reportStreamedTemplatePicture(doc, entry, batch, doc.pageCount);
            else
                placeTemplatePicture(doc, entry, batch);
        }
    }

    doc.opening = 0;
    doc.refreshContents(0);
    doc.CCoolOleDoc::OnOpenDocument(path);
    return true;
}

void tellEarlyStop(const TabLoadStatus& status) {
    if (status.result != TabLoadResult::StoppedEarly || status.stopMessage.empty()) return;
    // The parser's own words and a page number.
    platform::host().messageBox(platform::UserText::systemText(status.stopMessage),
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool saveDocument(CTabvane32Doc& doc, const std::string& path) {
    std::string error;
    // A failed save leaves what was there: a file, or nothing at all.
    const std::string target = platform::forceExtension(path, "ztv");
    struct stat st {};
    const bool existed = ::lstat(target.c_str(), &st) == 0;
    const int result = writeDocument(doc, path, 0, &error);
    if (result == DocumentWritten) {
        // The time recorded is that of the file just written.
        doc.CCoolOleDoc::OnSaveDocument(doc.GetPathName());
        return true;
    }
    if (result == DocumentWriteFailed)
        platform::host().messageBox(
            "The document could not be saved as " + platform::UserText::path(target) + " (" +
                platform::UserText::systemText(error) + ")." +
                (existed ? platform::UserText(" The file there is unchanged.")
                         : platform::UserText(" No file was made there.")),
            platform::MB_OK);
    return false;
}

bool saveModified(CTabvane32Doc& doc) {
    platform::Host& host = platform::host();
    if (doc.templateIsGlobal) {
        const bool styles = doc.stylesChanged || doc.stylesRedefined;
        if (doc.propertiesChanged < 0 || (doc.propertiesChanged > 0 && !styles)) {
            writeGlobalTemplate(doc, nullptr);
        } else if (doc.propertiesChanged > 0) {
            if (host.askYesNo("You made changes to the global document styles. Would you like to "
                              "save these to the global template?",
                              platform::IDNO) == platform::IDYES) {
                writeGlobalTemplate(doc, nullptr);
            } else {
                // The styles as the global template has them, with this
                // document's properties.
                CTabvane32Doc fresh;
                writeGlobalTemplate(doc, &fresh);
            }
        }
    } else if (doc.propertiesChanged != 0) {
        if (host.askYesNo("You made changes to the document properties. Would you like to save "
                          "these for future use?",
                          platform::IDNO) == platform::IDYES) {
            platform::SaveFileRequest request;
            request.title = "Save Template As";
            request.defaultExtension = "DFN";
            request.filter = "Template File (*.DFN)|*.DFN||";
            request.initialName = leafOf(doc.templatePath);
            const std::string folder = folderOf(doc.templatePath);
            if (!doc.templatePath.empty() && isFolder(folder)) request.initialFolder = folder;
            std::string chosen;
            if (host.chooseSaveFile(request, chosen) && !chosen.empty()) {
                FileName name(chosen.c_str());
                name.makeFull();
                const std::string target = platform::forceExtension(name.path, "DFN");
                std::string error;
                if (!mayReplaceFile(target, host)) {
                    // No: the template stays as it is, and so do the flags.
                } else if (writeTemplate(doc, target, 0, nullptr, &error)) {
                    doc.propertiesChanged = 0;
                    doc.stylesChanged = 0;
                    doc.stylesRedefined = 0;
                } else {
                    host.messageBox("The template could not be saved as " +
                                        platform::UserText::path(target) + " (" +
                                        platform::UserText::systemText(error) + ").",
                                    platform::MB_OK);
                }
            }
        }
    }

    // The framework's question for the document itself.
    if (!doc.IsModified()) return true;
    // The question names the file, without the marks the caption carries
    // (" *", and " <Print Preview>" while the preview is on).
    const std::string title = titleWithMarks(doc.GetTitle(), false, false);
    // The title holds the document's file name as the name entered it
    // (fileNameToText), also for a document without a file, whose name is
    // plain: turned back, it is the name the file system has, user text that
    // shows in its own letters, as the window's title shows it.
    const int answer = host.askYesNoCancel(
        "Save changes to " + platform::UserText::path(platform::textToFileName(title)) + "?",
        platform::IDNO);
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDYES) return doc.DoFileSave();
    return true;
}
