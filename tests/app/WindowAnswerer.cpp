/*
 * Watches every object in the application and, while armed, answers each modal window shown other
 * than a loading or print progress dialog. The answer comes one event-loop turn later: an optional
 * `whileOpen` look, then sometimes real input to a few controls, then OK or Cancel, repeated until
 * the dialog closes or is given up as stuck. Each step is logged in `answered` and `stuck` for the
 * test to check. The answerer also takes the four URL schemes for `openUrl`, so nothing reaches
 * the desktop's opener.
 */
#include "tests/app/WindowAnswerer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <iterator>

#include "app/CLoadingDialog.h"
#include "views/print/PrintProgressDialog.h"

namespace {
// `standIn` and the destructor share this list, so a scheme added here is both taken and released.
const char* const kSchemes[] = {"file", "http", "https", "mailto"};
// Answers a dialog may refuse (a value it checks) before it counts as stuck.
constexpr int kTries = 4;
}  // namespace

// The filter goes on `qApp`, so the application must exist before an answerer is made.
WindowAnswerer::WindowAnswerer() {
    standIn();
    qApp->installEventFilter(this);
}

void WindowAnswerer::standIn() {
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

// `unsetUrlHandler` drops whatever handler holds each scheme at that moment, including one
// registered after this answerer.
WindowAnswerer::~WindowAnswerer() {
    qApp->removeEventFilter(this);
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void WindowAnswerer::arm(Answer answer) {
    m_answer = answer;
    m_armed = true;
}

void WindowAnswerer::disarm() {
    m_armed = false;
}

// The answer waits for a zero timer so the dialog finishes showing, and any `exec` loop starts,
// before it is pressed. The `QPointer` turns the call into nothing if the window is deleted
// meanwhile.
bool WindowAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (m_armed && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A long job's own window is no question: the job closes it.
        if (w->isWindow() && w->isModal() && !dynamic_cast<CLoadingDialog*>(w) &&
            !dynamic_cast<PrintProgressDialog*>(w))
            QTimer::singleShot(0, this, [this, d = QPointer<QWidget>(w)] { answer(d, 0); });
    }
    return QObject::eventFilter(watched, event);
}

// Trace for a dialog that refuses every answer: with `First`, try 0 presses OK and tries 1 to 3
// cancel. At try 4 the dialog is listed as stuck, then forced to `Rejected` and hidden. Any other
// answer cancels from try 0.
void WindowAnswerer::answer(QPointer<QWidget> w, int tries) {
    if (!w || !w->isVisible()) return;
    // `whileOpen` runs on the first try only, and it may close the window itself, hence the check
    // after it.
    if (tries == 0 && whileOpen) {
        whileOpen(*w);
        if (!w || !w->isVisible()) return;
    }
    const QString name = QString::fromLatin1(w->metaObject()->className());
    auto* dialog = qobject_cast<QDialog*>(w.data());
    // A modal window that is not a `QDialog` has no OK to press, so it is closed.
    if (!dialog) {
        w->close();
        return;
    }
    // OK goes through the dialog's own checks; a value it refuses keeps it
    // open, and Cancel follows.
    if (tries >= kTries) {
        stuck << name;
        dialog->done(QDialog::Rejected);
        dialog->hide();
        return;
    }
    // Controls are used only when `draw(3)` gives 0, and only before the first answer.
    if (tries == 0 && draw && draw(3) == 0) useControls(*dialog);
    if (m_answer == Answer::First && tries == 0) {
        if (work) work(*dialog);
        answered << name + QStringLiteral(": OK");
        pressOk(*dialog);
    } else {
        answered << name + QStringLiteral(": Cancel");
        dialog->reject();
    }
    QTimer::singleShot(0, this, [this, w, tries] { answer(w, tries + 1); });
}

// The OK of a button box is tried first, then any button reading OK, with the ampersand removed so
// "&OK" matches. `accept()` is used only if neither is found. The `window()` check skips buttons
// that belong to a nested window.
void WindowAnswerer::pressOk(QDialog& dialog) {
    if (!dialog.isVisible()) return;
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok);
            ok && ok->isVisible() && ok->isEnabled() && ok->window() == &dialog) {
            ok->click();
            return;
        }
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK") && button->isVisible() &&
            button->isEnabled() && button->window() == &dialog) {
            button->click();
            return;
        }
    dialog.accept();
}

// Real clicks and keys to a few of the dialog's enabled controls, as the
// user's hand reaches them.
void WindowAnswerer::useControls(QDialog& dialog) {
    auto isControl = [](QWidget* w) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            return true;
        // A line edit of its own, not the one inside a box.
        QWidget* parent = w->parentWidget();
        return qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(parent) &&
               !qobject_cast<QComboBox*>(parent);
    };
    QList<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->isEnabled() && w->isVisible() && isControl(w)) controls << w;
    if (controls.isEmpty()) return;
    // One to three controls are used, assuming `draw(3)` yields 0 to 2, and the same control may
    // be drawn twice.
    for (int n = 1 + draw(3); n > 0; --n) {
        QWidget* w = controls[draw(static_cast<int>(controls.size()))];
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (qobject_cast<QAbstractButton*>(w)) {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        } else if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit() && draw(2)) {
            QStringList entries;
            for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
            typeInto(*box, *box->lineEdit(), entries);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            w->setFocus();
            QTest::keyClick(w, draw(2) ? Qt::Key_Down : Qt::Key_Up);
        } else {
            typeInto(*w, *static_cast<QLineEdit*>(w), {});
        }
        answered << QStringLiteral("%1: %2 used").arg(dialog.metaObject()->className(), name);
        // A control may close the dialog itself, for example a default button reacting to a key,
        // and then no more input goes to it.
        if (!dialog.isVisible()) return;
    }
}

// Three kinds of text: a number, a leading part of an entry or of the current text, or a
// non-number. Example: for "Total", `draw(6)` giving 2 types "Tot"; a draw of 5 keeps the whole
// word.
void WindowAnswerer::typeInto(QWidget& to, QLineEdit& edit, const QStringList& entries) {
    // Values a box may take, refuse or read as another: a comma for the
    // decimal mark, a percentage, out of every range.
    static const char* const kNumbers[] = {"0",  "3",  "5",   "8.5", "8,5",
                                           "12", "35", "35%", "-1",  "99999"};
    static const char* const kNotNumbers[] = {"abc", "x", "5x", "%", " ", "1e9"};
    QString text;
    const int kind = draw(3);
    if (kind == 0) {
        text = QString::fromLatin1(kNumbers[draw(static_cast<int>(std::size(kNumbers)))]);
    } else if (kind == 1) {
        const QString whole =
            entries.isEmpty() ? edit.text() : entries[draw(static_cast<int>(entries.size()))];
        text = whole.left(1 + draw(static_cast<int>(whole.size()) + 1));
    } else {
        text = QString::fromLatin1(kNotNumbers[draw(static_cast<int>(std::size(kNotNumbers)))]);
    }
    // Over what it holds, or after it.
    to.setFocus();
    // Ctrl+A selects what the control holds so the typing replaces it; End types after it.
    const bool over = draw(2);
    if (over)
        QTest::keyClick(&to, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(&to, Qt::Key_End);
    // An empty current text gives an empty leading part, so "1" is typed instead.
    if (text.isEmpty()) text = QStringLiteral("1");
    QTest::keyClicks(&to, text);
    // `to` differs from `edit` only for a combo box typed through its own line edit; `boxesTyped`
    // counts those.
    const bool inBox = &to != &edit;
    if (inBox) ++boxesTyped;
    answered << QStringLiteral("%1 \"%2\" typed %3 what it held")
                    .arg(inBox ? QStringLiteral("box:") : QStringLiteral("field:"), text,
                         over ? QStringLiteral("over") : QStringLiteral("after"));
}

QSet<QWidget*> WindowAnswerer::shownWindows() {
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

// Closes top-level windows that are visible now but absent from a `shownWindows` snapshot, leaving
// loading dialogs to their job. It returns how many it closed.
int WindowAnswerer::closeNewWindows(const QSet<QWidget*>& before) {
    int closed = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !dynamic_cast<CLoadingDialog*>(w)) {
            w->close();
            ++closed;
        }
    return closed;
}
