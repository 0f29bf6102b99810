/*
 * Carries out the Insert Picture and Delete Picture commands on a document, asking the user
 * through the host. placePicture keeps the chosen path as document text, sizes the picture by
 * reading the file under its absolute name, and asks about every page only when the document has
 * more than one page. It then calls placePictureElements, which adds one cell per target page
 * under a shared group number. deletePicture confirms, clears the selection in every window, may
 * ask about other pages, then removes copies matching the path and group from one page or all of
 * them.
 */
#include "engine/PictureCommands.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "baselib/FileName.h"
#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "engine/PicturePlacement.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "platform/Cp1252.h"
#include "windoc/CDib.h"
#include "windoc/Metafile.h"

namespace {

// Only the extension picks metafile or bitmap, compared without case, so "LOGO.EMF" is read as a
// metafile.
bool isMetafileName(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return platform::equalsNoCase(ext, ".wmf") || platform::equalsNoCase(ext, ".emf");
}

// When the absolute form cannot be built, the path comes back as given, so loading still tries it.
std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

bool severalTablePages(const CTabvane32Doc& doc) {
    return doc.pageCount > 1;
}

}  // namespace

bool pictureRectOf(const std::string& path, const platform::Rect& content, platform::Rect& rect) {
    if (isMetafileName(path)) {
        Metafile picture;
        if (!picture.load(path)) return false;
        rect =
            metafilePictureRect(content, picture.header().frameWidth, picture.header().frameHeight);
        return true;
    }
    CDib bitmap;
    // A bitmap that loads but has no pixels counts as unreadable, so no empty picture is ever
    // placed.
    if (!bitmap.load(path) || bitmap.isEmpty()) return false;
    const CDib::Size size = bitmap.size();
    rect = bitmapPictureRect(content, size.cx, size.cy);
    return true;
}

int placePictureElements(CTabvane32Doc& doc, ZunaPage* current, const platform::Rect& rect,
                         const std::string& path, bool allPages) {
    // The group is read once before any cell is made, so every copy on every page shares it;
    // deletePicture later finds copies by this group together with the path.
    const std::int32_t group = pictureSequenceNumber();
    int placed = 0;
    auto placeOn = [&](ZunaPage* page, bool onAll) {
        ZunaCell* cell = ZunaCell::create(*doc.cellPool, rect, *doc.strings, path.c_str(),
                                          ZI_PICTURE, nullptr, nullptr);
        // A cell that cannot be created skips that page only; placed counts just the cells added.
        if (!cell) return;
        if (onAll) cell->addFlags(ElementFlag::PictureOnAllPages);
        page->addItem(cell, group);
        ++placed;
    };
    if (allPages) {
        for (ZunaList* p = doc.pageList; p; p = p->next()) {
            PageVisit visit(static_cast<ZunaPage*>(p), PageVisit::Kind::Edits);
            placeOn(static_cast<ZunaPage*>(p), true);
        }
    } else if (current) {
        placeOn(current, false);
    }
    // The number advances even when no cell was placed.
    ++pictureSequenceNumber();
    return placed;
}

CommandOutcome placePicture(CTabvane32Doc& doc, ZunaPage* current, const std::string& path,
                            platform::Host& host) {
    // The name enters the document here, as its text; the file is read by
    // its own name.
    const std::string text = platform::fileNameToText(path);
    // The file is on disk: the user reads its own name.
    const platform::UserText shown = platform::UserText::path(leafOf(path));
    platform::Rect rect;
    // The file is opened under its absolute name, while text, not path, is what the cells keep.
    if (!pictureRectOf(absolute(path), doc.printArea, rect)) {
        host.messageBox("The file '" + shown + "' is not in a supported image format.",
                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return CommandOutcome::Failed;
    }
    bool allPages = false;
    // A single-page document is never asked and gets the picture on the current page only.
    if (severalTablePages(doc)) {
        const int answer =
            host.askYesNoCancel("Do you want the image '" + shown + "' to be placed on all pages?");
        if (answer == platform::IDCANCEL) return CommandOutcome::Cancelled;
        allPages = answer == platform::IDYES;
    }
    // Nothing placed counts as failure, and the document is not marked modified.
    if (placePictureElements(doc, current, rect, text, allPages) == 0)
        return CommandOutcome::Failed;
    doc.SetModifiedFlag(true);
    return CommandOutcome::Done;
}

CommandOutcome deletePicture(CTabvane32Doc& doc, ZunaPage* current, ZunaList* picture,
                             platform::Host& host) {
    // Anything but a picture element on a current page leaves the command not run, without asking.
    if (!current || !picture || picture->type != ZI_PICTURE) return CommandOutcome::NotRun;
    if (host.messageBox("Are you sure you want to delete this picture?",
                        platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return CommandOutcome::Cancelled;
    // Deselected in every window before anything goes, also when the next
    // question is cancelled.
    doc.observers.notifyLeaving(picture);
    bool everywhere = false;
    // Only a picture placed on all pages, in a document of two or more pages, can be removed
    // everywhere; otherwise just the current page's copy goes.
    if (picture->hasFlag(ElementFlag::PictureOnAllPages) && doc.pageCount >= 2) {
        const int answer = host.askYesNoCancel(
            "This picture is also in other pages. Do you want to delete it from all pages?");
        if (answer == platform::IDCANCEL) return CommandOutcome::Cancelled;
        everywhere = answer == platform::IDYES;
    }
    // The path and group are read before the first copy goes.
    const std::string path = picture->textOrEmpty();
    const std::int32_t group = picture->format().justification;
    if (everywhere) {
        for (ZunaList* p = doc.pageList; p; p = p->next()) {
            PageVisit visit(static_cast<ZunaPage*>(p), PageVisit::Kind::Edits);
            doc.freeElement(static_cast<ZunaPage*>(p)->removePicture(path.c_str(), group));
        }
    } else {
        // Copies on other pages stay, still sharing the group.
        doc.freeElement(current->removePicture(path.c_str(), group));
    }
    doc.SetModifiedFlag(true);
    return CommandOutcome::Done;
}
