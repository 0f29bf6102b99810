#pragma once
// The table view's commands on the whole document and on the elements users
// add: orientation, Apply and Save Template, Save and Save As, Insert
// Picture, Insert Annotation, Delete, Send to Back and the double-click that
// opens an attachment or edits an annotation or attachment comment. The
// work is done by the window-free commands in engine/; this class asks the
// questions (through the prompter and two small dialogs), shows the wait
// cursor around reloads, saves and contents rebuilds, and repaints.
//
// Made a child of the view it serves: it registers its handlers on the
// view's command target and becomes the view's element commands.

#include <QObject>
#include <string>

#include "engine/AnnotationCommands.h"
#include "engine/DocumentCommands.h"
#include "views/document/TableViewHooks.h"

class TableView;
class ZunaList;

// A file whose name says it is a picture Insert Picture takes (any case):
// opened or dropped, it goes onto the page instead of opening a window.
bool isPictureFileName(const std::string& path);

// The two dialogs the element commands open; tests answer them with a script.
class ElementDialogs {
public:
    virtual ~ElementDialogs() = default;
    // The annotation's text, line style and type, edited in place; false on
    // Cancel.
    virtual bool askAnnotation(AnnotationChoice& choice) = 0;
    // An attachment's comment, edited in place; false on Cancel.
    virtual bool askComment(std::string& text) = 0;
};

class DocumentCommandHandlers : public QObject, public ElementCommands {
    Q_OBJECT
public:
    explicit DocumentCommandHandlers(TableView& view);

    // The dialogs asked from now on (null: the program's own).
    void setDialogs(ElementDialogs* dialogs);

    // ---- ElementCommands ---------------------------------------------------
    bool deleteElement(ZunaList* element) override;
    bool insertPicture(int pageIndex) override;
    bool placePicture(const std::string& path) override;
    void openElement(ZunaList* element) override;

    // ---- the commands, as the menus run them --------------------------------
    void setOrientation(PageOrientation orientation);
    void applyTemplate();
    void saveTemplate();
    void save();
    void saveAs();
    void insertAnnotation();
    void sendToBack();
    void toggleTableLock();

private:
    void install();
    bool idle() const;
    std::string documentFolder() const;
    void openAttachment(ZunaList* fileCell);
    void repaint();

    TableView& m_view;
    ElementDialogs* m_dialogs;
};
