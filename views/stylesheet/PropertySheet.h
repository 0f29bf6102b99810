#pragma once
// One property sheet and page pair for every sheet of the program (the style
// sheet, the contents sheet). The protocol is windoc/PropertySheetCore.h;
// this is its window: QTabWidget supplies only the tabs, the sheet decides
// whether a tab may be left, OK runs the pages shown in page order and then
// the sheet's own apply step, Cancel writes nothing.
//
// Tests drive a sheet without exec(): show it (or not), call selectPage,
// pressOk and pressCancel, and read result().

#include <QDialog>
#include <QWidget>
#include <string>

#include "platform/UserText.h"
#include "windoc/PropertySheetCore.h"

class QTabWidget;
class QDialogButtonBox;

class CZtvPropertyPage : public QWidget, public SheetPage {
    Q_OBJECT
public:
    explicit CZtvPropertyPage(const QString& title, QWidget* parent = nullptr);
    const QString& title() const { return m_title; }

    // Gives every child the dialog font, once per page object.
    void setChildFonts();
    bool fontsSet() const { return m_fontsSet; }

protected:
    // A refused value: the message (through the prompter) and false, so a
    // leavePage can `return refuse("...")`.
    bool refuse(const platform::UserText& message);

private:
    QString m_title;
    bool m_fontsSet = false;
};

class PropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit PropertySheet(const platform::UserText& caption, QWidget* parent = nullptr);

    void addPage(CZtvPropertyPage* page);
    // The help topic Help shows: the command that opens the sheet.
    void setHelpTopic(int topic) { m_helpTopic = topic; }
    int pageCount() const { return m_core.pageCount(); }
    CZtvPropertyPage* page(int index) const;
    // Opens on this page (before the sheet is shown; out of range: the first).
    void setStartPage(int index) { m_startPage = index; }
    int currentIndex() const { return m_core.current(); }
    bool wasShown(int index) const { return m_core.wasShown(index); }

    // The user's moves, as the buttons and tabs make them.
    bool selectPage(int index);
    bool pressOk();
    void pressCancel();

    // Starts the protocol on the start page; show() and exec() call it.
    void begin();

    QTabWidget* tabs() const { return m_tabs; }
    QDialogButtonBox* buttons() const { return m_buttons; }

signals:
    void helpRequested();

protected:
    // After the pages' OK: the sheet writes what the pages gathered. False
    // keeps the sheet open.
    virtual bool applySheet() { return true; }
    void showEvent(QShowEvent* event) override;

private:
    void onTabChanged(int index);

    PropertySheetCore m_core;
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    int m_startPage = 0;
    bool m_begun = false;
    bool m_switching = false;
    int m_helpTopic = 0;
};
