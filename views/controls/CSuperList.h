#pragma once
// The report list with cells edited in place: a click in a cell of an
// editable list opens, over that cell, a one-line edit or a drop-down list as
// the owner says for its column; every change in the editor reaches the owner
// at once (onEditChange, onComboSelect), and a non-zero answer marks the row
// (image 2; 0 otherwise). The edit writes capitals. The editor follows
// scrolling (out of sight while its row is scrolled away), and goes when it
// loses the focus, when another cell is clicked or the current row changes.
// Owners derive and override the virtual operations; the plain class is a
// read-only list.

#include <QComboBox>
#include <QPointer>
#include <QTableWidget>
#include <string>

#include "views/controls/CFancyEdit.h"

class CSuperList;

// The in-place edit: a plain edit that writes capitals and leaves when it
// loses the focus.
class CSuperLEdit : public CFancyEdit {
    Q_OBJECT
public:
    explicit CSuperLEdit(CSuperList* list);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_list;
};

class LocalCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LocalCombo(CSuperList* list);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_list;
};

class CSuperList : public QTableWidget {
    Q_OBJECT
public:
    explicit CSuperList(QWidget* parent = nullptr);
    ~CSuperList() override;

    bool editable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }

    int insertColumn(const QString& heading, int width);
    int addRow(const QStringList& texts);
    void setCellText(int row, int column, const QString& text);
    // The row's image: 0 plain, 2 marked.
    int rowImage(int row) const;
    void setRowImage(int row, int image);

    int currentItem() const { return m_currentItem; }
    int currentColumn() const { return m_currentColumn; }
    virtual void setCurrentItem(int row);

    CSuperLEdit* openEdit() const { return m_edit; }
    LocalCombo* openCombo() const { return m_combo; }
    void deleteEditors();

    // ---- what owners override ----
    virtual int onComboSelect(int) { return 0; }
    virtual int onEditChange(const std::string&) { return 0; }  // text as Windows-1252 bytes
    virtual void initCombo(LocalCombo*) {}
    virtual int onMarkClick(int) { return 0; }
    virtual int editorKind(int) { return 0; }  // 0 none, 1 edit, 2 drop-down list
    virtual void initEdit(CSuperLEdit* edit);

    // Moves the open editor to its cell again.
    void moveEditor();
    // The editor let go of the focus: it goes.
    void editorLeft(QWidget* editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool clickTaken(const QPoint& pos);
    QRect cellRect(int row, int column) const;
    void editorOpened(QWidget* editor);

    bool m_editable = false;
    int m_currentItem = 0;
    int m_currentColumn = 0;
    QPointer<CSuperLEdit> m_edit;
    QPointer<LocalCombo> m_combo;
    bool m_busy = false;
};
