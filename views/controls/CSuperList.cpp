#include "views/controls/CSuperList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <QTimer>
#include <utility>

#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"

namespace {
constexpr int kImageRole = Qt::UserRole + 1;

// Capitals as typed or pasted, then the Windows-1252 check of document text.
class UpperCaseValidator : public DocumentTextValidator {
public:
    using DocumentTextValidator::DocumentTextValidator;
    State validate(QString& input, int& pos) const override {
        input = input.toUpper();
        return DocumentTextValidator::validate(input, pos);
    }
};
}  // namespace

CSuperLEdit::CSuperLEdit(CSuperList* list) : CFancyEdit(list->viewport()), m_list(list) {
    setValidator(new UpperCaseValidator(0, this));
}

void CSuperLEdit::focusOutEvent(QFocusEvent* event) {
    CFancyEdit::focusOutEvent(event);
    // Not while the list itself is being taken down.
    if (auto* list = qobject_cast<CSuperList*>(m_list.data())) list->editorLeft(this);
}

LocalCombo::LocalCombo(CSuperList* list) : QComboBox(list->viewport()), m_list(list) {}

void LocalCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The drop-down of the list itself takes the focus while it is open.
    if (view() && view()->isVisible()) return;
    if (auto* list = qobject_cast<CSuperList*>(m_list.data())) list->editorLeft(this);
}

CSuperList::CSuperList(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setShowGrid(true);
    setWordWrap(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { moveEditor(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { moveEditor(); });
    // A column made wider or narrower, or moved, takes its open editor along.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { moveEditor(); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { moveEditor(); });
}

CSuperList::~CSuperList() {
    // At once: an editor deleted later would report to a list that is gone.
    delete std::exchange(m_edit, nullptr).data();
    delete std::exchange(m_combo, nullptr).data();
}

int CSuperList::insertColumn(const QString& heading, int width) {
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(heading));
    setColumnWidth(c, width);
    return c;
}

int CSuperList::addRow(const QStringList& texts) {
    const int r = rowCount();
    setRowCount(r + 1);
    for (int c = 0; c < columnCount(); ++c)
        setItem(r, c, new QTableWidgetItem(c < texts.size() ? texts[c] : QString()));
    setRowImage(r, 0);
    return r;
}

void CSuperList::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* it = item(row, column)) it->setText(text);
}

int CSuperList::rowImage(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kImageRole).toInt() : 0;
}

void CSuperList::setRowImage(int row, int image) {
    QTableWidgetItem* it = item(row, 0);
    if (!it) return;
    it->setData(kImageRole, image);
    it->setData(Qt::DecorationRole, image == 2 ? QColor(Qt::red) : QVariant());
}

void CSuperList::setCurrentItem(int row) {
    if (m_busy) return;
    m_busy = true;
    if (row != m_currentItem) deleteEditors();
    m_currentItem = row;
    m_busy = false;
}

void CSuperList::deleteEditors() {
    if (m_edit) {
        CSuperLEdit* e = m_edit;
        m_edit = nullptr;
        e->hide();
        e->deleteLater();
    }
    if (m_combo) {
        LocalCombo* c = m_combo;
        m_combo = nullptr;
        c->hide();
        c->deleteLater();
    }
    setFocusPolicy(Qt::StrongFocus);
}

void CSuperList::editorOpened(QWidget* editor) {
    // A click on the headings (to widen a column) must leave the focus in the
    // editor, as a list's header control does: while an editor is open the
    // list itself takes no focus from a click, only the editors do.
    setFocusPolicy(Qt::TabFocus);
    editor->show();
    editor->setFocus();
}

void CSuperList::editorLeft(QWidget* editor) {
    if (editor == m_edit || editor == m_combo) deleteEditors();
}

void CSuperList::initEdit(CSuperLEdit* edit) {
    if (QTableWidgetItem* it = item(m_currentItem, m_currentColumn)) edit->setText(it->text());
}

QRect CSuperList::cellRect(int row, int column) const {
    return visualRect(model()->index(row, column));
}

void CSuperList::mousePressEvent(QMouseEvent* event) {
    if (clickTaken(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

bool CSuperList::clickTaken(const QPoint& pos) {
    const int r = rowAt(pos.y());
    if (r < 0 || r >= rowCount()) return false;
    if (!m_editable) {
        m_currentItem = r;
        return false;
    }
    m_busy = true;
    if (pos.x() < 19 && onMarkClick(r)) setRowImage(r, 0);
    const int c = columnAt(pos.x());
    if (c < 0) {
        m_currentItem = r;
        m_busy = false;
        return false;
    }
    m_currentColumn = c;
    m_currentItem = r;
    setCurrentItem(r);
    deleteEditors();
    selectRow(r);
    const QRect cell = cellRect(r, c);
    const int kind = editorKind(c);
    if (kind == 1) {
        auto* edit = new CSuperLEdit(this);
        m_edit = edit;
        edit->setGeometry(cell);
        initEdit(edit);
        edit->setSelection(-1, 0);
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            if (edit != m_edit) return;
            const int marked = onEditChange(qtToCp1252(text));
            setRowImage(m_currentItem, marked ? 2 : 0);
        });
        editorOpened(edit);
    } else if (kind == 2) {
        auto* combo = new LocalCombo(this);
        m_combo = combo;
        combo->setGeometry(cell.adjusted(-2, -2, 0, 0));
        initCombo(combo);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
            if (combo != m_combo) return;
            setRowImage(m_currentItem, onComboSelect(index) ? 2 : 0);
        });
        editorOpened(combo);
    }
    m_busy = false;
    return true;
}

void CSuperList::moveEditor() {
    m_busy = true;
    // The editor goes with its cell: out of sight while its row is scrolled
    // away, back in place with it. It is not hidden, which would hand the
    // focus to the list and make the list scroll back to its current row.
    const QRect cell = cellRect(m_currentItem, m_currentColumn);
    if (m_edit)
        m_edit->setGeometry(cell);
    else if (m_combo)
        m_combo->setGeometry(cell.adjusted(-2, -2, 0, 0));
    m_busy = false;
}

void CSuperList::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    moveEditor();
}
