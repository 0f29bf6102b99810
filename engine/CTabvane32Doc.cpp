#include "engine/CTabvane32Doc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "baselib/FileName.h"
#include "engine/DocumentOpenSave.h"
#include "engine/DocumentParking.h"
#include "engine/DocumentReload.h"
#include "engine/TabLoader.h"
#include "engine/TemplateFile.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/TitleMarks.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"

namespace {

// The template file reader, unless a test put another in its place.
int readTemplateFile(CTabvane32Doc& doc, const std::string& path, void* parent, int templateOnly,
                     int isGlobal) {
    return readTemplate(doc, path, parent, templateOnly, isGlobal);
}

TemplateReader templateReader = &readTemplateFile;

// A file we may not write counts as read-only, as does one without any write
// permission bit (root may write anything, but the user marked it so).
bool isReadOnlyOrMissing(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return true;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

void setTemplateReader(TemplateReader reader) {
    templateReader = reader ? reader : &readTemplateFile;
}

CTabvane32Doc::CTabvane32Doc(const char* templateName) {
    if (templateName) templateArgument = templateName;
    contentsTable = &contents;

    // The process-wide default font (face "Arial") exists before any style.
    defaultCellFont();
    symbolTable = std::make_unique<ZunaTable>(64);
    createStorage();

    // Profile defaults, then the global template and the contents fields
    // (readGlobalTemplate), then the last resets.
    loadDefaults(platform::profile());
    readingPath = nullptr;
    contentsView = nullptr;

    templateArgument.clear();
    noAutoFirstSpan = platform::profile().getInt("Preferences", "NoAutoFirstSpan", 0);
}

CTabvane32Doc::~CTabvane32Doc() {
    // Elements first: their destructors still reach the arena (grid rows) and
    // the pools must outlive them.
    if (symbolTable) deletePages();
    substitutions.clear();
    styleNameList.reset();
    pictureList.reset();
    pagePool.reset();
    arrayPool.reset();
    strings.reset();
    cellPool.reset();
    symbolTable.reset();
}

void CTabvane32Doc::createStorage() {
    cellPool = std::make_unique<FreeList>(CellsPerBlock, sizeof(ZunaCell));
    strings = std::make_unique<ZunaStrings>(StringBlockBytes);
    arrayPool = std::make_unique<FreeList>(ArraysPerBlock, sizeof(ZunaCellArray));
    pagePool = std::make_unique<FreeList>(PagesPerBlock, sizeof(ZunaPage));
}

void CTabvane32Doc::readGlobalTemplate() {
    const std::string path = globalTemplatePath();
    if (!path.empty()) {
        templateFolder = folderOf(path);
        if (readTemplate(path, nullptr, 1, 1) == 0) {
            templatePath = path;
            templateIsGlobal = 1;
            templateLoaded = 1;
        }
    } else if (templateArgument.empty()) {
        platform::host().messageBox("Can't find global TABVANE.DFN file.", platform::MB_OK);
        templateLoaded = 0;
    }

    // Without CONTENTS.DFN the contents pane has no fields and no columns;
    // the document itself works on, its pages are not affected.
    contentsColumns.load();
}

std::string CTabvane32Doc::globalTemplatePath() {
    return platform::findSupportFile("TABVANE.DFN");
}

int CTabvane32Doc::readTemplate(const std::string& path, void* parent, int templateOnly,
                                int isGlobal) {
    return templateReader(*this, path, parent, templateOnly, isGlobal);
}

ContentsCsvResult CTabvane32Doc::writeContentsCsv(const std::string& name,
                                                  const std::string& tablePath) const {
    if (compactContents) return ::writeContentsCsv(contentsLines, GetPathName(), tablePath, name);
    return ::writeContentsCsv(contents, GetPathName(), tablePath, name);
}

void CTabvane32Doc::SetModifiedFlag(bool modified) {
    SetTitle(titleWithMarks(GetTitle(), modified, startupSettings().printPreview != 0));
    setModifiedState(modified);
    observers.notify(DocumentChange::Title);
}

bool CTabvane32Doc::OnOpenDocument(const std::string& path) {
    TabLoadStatus status;
    if (!openDocument(*this, path, &status)) return false;
    tellEarlyStop(status);
    return true;
}

bool CTabvane32Doc::reload() {
    return reloadDocument(*this,
                          keepStylesOnReload ? ReloadStyles::Keep : ReloadStyles::FromTemplates);
}

bool CTabvane32Doc::OnSaveDocument(const std::string& path) {
    return saveDocument(*this, path);
}

bool CTabvane32Doc::SaveModified() {
    return saveModified(*this);
}

bool CTabvane32Doc::OnNewDocument() {
    CCoolOleDoc::OnNewDocument();
    return false;
}

bool CTabvane32Doc::DoFileSave() {
    const std::string path = GetPathName();
    if (isReadOnlyOrMissing(path)) return DoSave(std::string(), false);
    return DoSave(path, false);
}

bool CTabvane32Doc::DoSave(const std::string& path, bool replace) {
    std::string target = path;
    if (target.empty()) {
        platform::SaveFileRequest request;
        request.title = "Save As";
        request.defaultExtension = "ztv";
        request.filter = "Tabvane Documents (*.ztv)|*.ztv||";
        const std::string current =
            GetPathName().empty() ? platform::textToFileName(GetTitle()) : GetPathName();
        request.initialName = leafOf(current);
        request.initialFolder = folderOf(GetPathName());
        if (!platform::host().chooseSaveFile(request, target) || target.empty()) return false;
    }
    if (!OnSaveDocument(target)) return false;
    if (replace) SetPathName(target);
    return true;
}

ZunaPage* CTabvane32Doc::pageAt(int index) const {
    ZunaPage* page = pageList;
    for (int i = 0; page && i < index && page->next(); ++i)
        page = static_cast<ZunaPage*>(page->next());
    return page;
}

int CTabvane32Doc::pageListSize() const {
    int n = 0;
    for (ZunaList* p = pageList; p; p = p->next()) ++n;
    return n;
}

void CTabvane32Doc::addLoadedPage(ZunaPage* page) {
    if (!page) return;
    page->setNext(nullptr);
    if (!pageList) {
        pageList = page;
        lastPage_ = page;
        return;
    }
    // Pages put at the head (the Attachments page) leave the tail as it was;
    // a tail not known yet is found once.
    ZunaList* last = lastPage_ ? lastPage_ : pageList;
    while (last->next()) last = last->next();
    last->setNext(page);
    lastPage_ = page;
}

void CTabvane32Doc::deletePages() {
    ZunaList* page = pageList;
    pageList = nullptr;
    lastPage_ = nullptr;
    while (page) {
        ZunaList* next = page->next();
        destroyElement(page);
        page = next;
    }
}

void CTabvane32Doc::freeElement(ZunaList* element) {
    if (!element) return;
    observers.notifyLeaving(element);
    destroyElement(element);
    cellPool->free(element);
}

void CTabvane32Doc::resetStorage() {
    deletePages();
    createStorage();
    contents.clear();
    contentsLines.clear();
    contentsColumns.display.clear();
    // The Attachments page went with the pages; a reloaded table document
    // must not take its first table for it.
    hasAttachments = 0;
}

void CTabvane32Doc::swapLoadedState(CTabvane32Doc& other) {
    DocumentProperties& mine = *this;
    DocumentProperties& theirs = other;
    std::swap(mine, theirs);
    std::swap(pageList, other.pageList);
    std::swap(lastPage_, other.lastPage_);
    std::swap(cellPool, other.cellPool);
    std::swap(strings, other.strings);
    std::swap(arrayPool, other.arrayPool);
    std::swap(pagePool, other.pagePool);
    std::swap(symbolTable, other.symbolTable);
    contents.swap(other.contents);
    contentsLines.swap(other.contentsLines);
    std::swap(pictureList, other.pictureList);
    std::swap(pageCount, other.pageCount);
    std::swap(printArea, other.printArea);
    std::swap(pageWidth, other.pageWidth);
    std::swap(pageHeight, other.pageHeight);
    std::swap(orientationRequest, other.orientationRequest);
    // Parked pages come back into the pools of the document that holds them.
    std::swap(parkPages, other.parkPages);
    std::swap(parking, other.parking);
    if (parking) parking->rebind(*this);
    if (other.parking) other.parking->rebind(other);
    // The names listed point into the symbol table that left.
    styleNameList.reset();
    other.styleNameList.reset();
}

void CTabvane32Doc::refreshContents(int) {
    observers.notify(DocumentChange::Contents);
}
