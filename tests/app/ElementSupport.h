#pragma once
// What the app tests that place elements share: an annotation dialog that
// answers with one text, the elements of a kind on a page, and Add
// Attachment answered with a file.

#include <string>
#include <vector>

#include <QDialog>
#include <QLineEdit>

#include "app/ExportCommands.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/document/DocumentCommandHandlers.h"

// Every annotation dialog is answered with the same text; comments cancel.
struct OneAnnotation : ElementDialogs {
    explicit OneAnnotation(std::string t) : text(std::move(t)) {}
    std::string text;
    bool askAnnotation(AnnotationChoice& choice) override {
        choice.text = text;
        return true;
    }
    bool askComment(std::string&) override { return false; }
};

inline std::vector<ZunaList*> elementsOf(ZunaPage* page, ZunaItemType type) {
    std::vector<ZunaList*> found;
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        if (e->type == type) found.push_back(e);
    return found;
}

// Add Attachment's dialog, while the object lives, takes the file as if
// typed and OK pressed.
class AttachmentAnswered {
public:
    explicit AttachmentAnswered(const std::string& file) {
        setModalRunner([file](QDialog& d) {
            auto& dialog = static_cast<AddAttachmentDialog&>(d);
            dialog.pathEdit()->setText(QString::fromStdString(file));
            dialog.accept();
            return d.result();
        });
    }
    ~AttachmentAnswered() { setModalRunner(nullptr); }
    AttachmentAnswered(const AttachmentAnswered&) = delete;
    AttachmentAnswered& operator=(const AttachmentAnswered&) = delete;
};
