/*
 * Builds one QAction per command id on first request and caches it for reuse across menus, menu
 * bars and context menus. Each triggered action is re-emitted as commandTriggered. Menus refresh
 * their items through routeUpdate just before they show. applyKeys gives the key bindings of the
 * current window kind to the actions and attaches them to that window. An application-wide event
 * filter stops those keys while focus is outside that window, so commands fire only for the window
 * that owns them.
 */
#include "windoc/CommandRegistry_qt.h"
#include "windoc/QtText_qt.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// A 16-pixel image with a letter, for the formatting buttons.
QIcon letterIcon(const QString& letter, bool bold, bool italic, bool underline) {
    // The letter is drawn at 13 pixels, centred on a transparent 16 by 16 image.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// Three or four lines aligned one way, for the justify buttons.
QIcon linesIcon(int align) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    for (int i = 0; i < 4; ++i) {
        // Lines alternate 12 and 8 pixels wide, one pixel high, at rows 3, 6, 9 and 12. Left puts
        // x at 2. Right puts x at 14 minus the width (2 or 6), so the right ends meet at 14.
        // Centre gives 2 or 4.
        const int width = (i % 2) ? 8 : 12;
        const int x = align < 0 ? 2 : align > 0 ? 14 - width : (16 - width) / 2;
        p.fillRect(x, 3 + i * 3, width, 1, Qt::black);
    }
    return QIcon(pm);
}
}  // namespace

CommandActions::CommandActions(QObject* parent) : QObject(parent) {
    // The filter is installed on the application, so eventFilter sees every widget's events.
    // Without an application instance nothing is installed.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QIcon CommandActions::iconFor(int id) {
    QStyle* style = QApplication::style();
    switch (id) {
        case cmd::FileOpen:
            return style->standardIcon(QStyle::SP_DialogOpenButton);
        case cmd::FileSave:
            return style->standardIcon(QStyle::SP_DialogSaveButton);
        case cmd::ToolbarPrint:
        case cmd::FilePrint:
            // The print icon comes from the icon theme and is null when the theme has none.
            return QIcon::fromTheme(QStringLiteral("document-print"));
        case cmd::PreviousWindow:
            return style->standardIcon(QStyle::SP_ArrowBack);
        case cmd::NextWindow:
            return style->standardIcon(QStyle::SP_ArrowForward);
        case cmd::PreviousPage:
            return style->standardIcon(QStyle::SP_ArrowUp);
        case cmd::NextPage:
            return style->standardIcon(QStyle::SP_ArrowDown);
        case cmd::WindowCascade:
            return style->standardIcon(QStyle::SP_TitleBarNormalButton);
        case cmd::WindowTileHorz:
            return style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        case cmd::WindowTileVert:
            return style->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton);
        case cmd::ChangeSplitter:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        case cmd::Help:
        case cmd::HelpFinder:
            return style->standardIcon(QStyle::SP_DialogHelpButton);
        case cmd::Bold:
            return letterIcon(QStringLiteral("B"), true, false, false);
        case cmd::Italic:
            return letterIcon(QStringLiteral("I"), false, true, false);
        case cmd::Underline:
            return letterIcon(QStringLiteral("U"), false, false, true);
        case cmd::LeftJustify:
            return linesIcon(-1);
        case cmd::Center:
            return linesIcon(0);
        case cmd::RightJustify:
            return linesIcon(1);
        default:
            return {};
    }
}

QAction* CommandActions::action(int id) {
    auto found = m_actions.find(id);
    if (found != m_actions.end()) return found->second;
    // The id is stored as data so updateMenu can find which command each item stands for.
    auto* a = new QAction(wordsToQt(commandName(id)), this);
    a->setData(id);
    // Recent files show no images.
    if (id < cmd::FileMruFirst || id > cmd::FileMruLast) a->setIcon(iconFor(id));
    // The action's shortcut is matched application-wide; eventFilter then limits the table keys to
    // the key window.
    a->setShortcutContext(Qt::ApplicationShortcut);
    // m_running counts nested commands. Closed popups are deleted only after the outermost command
    // returns, because the menu it was chosen from may still be handling the click.
    connect(a, &QAction::triggered, this, [this, id] {
        ++m_running;
        emit commandTriggered(id);
        if (--m_running == 0) deleteClosedPopups();
    });
    m_actions[id] = a;
    return a;
}

QMenu* CommandActions::makePopup(const MenuItem& popup, QWidget* parent) {
    auto* menu = new QMenu(wordsToQt(popup.text), parent);
    for (const MenuItem& item : popup.items) {
        if (item.isSeparator()) {
            menu->addSeparator();
        } else if (item.isSubmenu()) {
            // A submenu is parented to its menu, so it is deleted along with it.
            menu->addMenu(makePopup(item, menu));
        } else {
            menu->addAction(action(item.id));
        }
    }
    // Every menu, submenus included, refreshes its items each time it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        emit menuAboutToShow(menu);
        updateMenu(menu);
    });
    return menu;
}

QMenu* CommandActions::popupMenu(int resource, QWidget* parent, const QPoint& at) {
    const auto& popups = menuResource(resource);
    // A resource with no popups gives no menu; otherwise only its first popup is shown.
    if (popups.empty()) return nullptr;
    deleteClosedPopups();
    QMenu* menu = makePopup(popups.front(), parent);
    m_popups.emplace_back(menu);
    // The items are refreshed before the first show as well.
    updateMenu(menu);
    menu->popup(at);
    return menu;
}

void CommandActions::deleteClosedPopups() {
    if (m_running != 0) return;
    // Later, not now: the last command may have been chosen in one of them,
    // whose key press or click has still to return.
    std::erase_if(m_popups, [](const QPointer<QMenu>& menu) {
        // A menu still open is kept. One already destroyed (a null pointer) or hidden is dropped
        // from the list, and a hidden one is deleted later.
        if (menu && menu->isVisible()) return false;
        if (menu) menu->deleteLater();
        return true;
    });
}

QList<QMenu*> CommandActions::fillMenuBar(QMenuBar* bar, int resource) {
    // Clearing the bar first means a second fill replaces the menus instead of adding to them.
    bar->clear();
    QList<QMenu*> popups;
    for (const MenuItem& popup : menuResource(resource)) {
        QMenu* menu = makePopup(popup, bar);
        bar->addMenu(menu);
        popups << menu;
    }
    return popups;
}

void CommandActions::applyKeys(WindowKind kind, QWidget* window) {
    // The window that held the keys of the last kind lets them go.
    if (m_keyWindow && m_keyWindow != window)
        for (const KeyBinding& k : keysFor(m_kind)) m_keyWindow->removeAction(action(k.id));
    m_kind = kind;
    m_keyWindow = window;
    // First every cached action gets the keys of the new kind, so a key of the old kind is cleared
    // from any action that has none now.
    for (auto& [id, a] : m_actions) {
        const std::string keys = keyTextFor(kind, id);
        a->setShortcuts(keys.empty() ? QList<QKeySequence>{}
                                     : QKeySequence::listFromString(wordsToQt(keys)));
    }
    // Then each bound command gets an action, creating it if needed, which is added to the window
    // once. Qt matches an action's shortcut only when the action belongs to a widget.
    for (const KeyBinding& k : keysFor(kind)) {
        QAction* a = action(k.id);
        a->setShortcut(QKeySequence(QString::fromLatin1(k.key)));
        if (window && !window->actions().contains(a)) window->addAction(a);
    }
}

void CommandActions::updateAction(int id) {
    QAction* a = action(id);
    // The state shown now is read back from the action, so handlers that set nothing leave the
    // item as it is.
    CommandState now{a->isEnabled(), a->isChecked(), a->text().toStdString()};
    const CommandState next = routeUpdate(route(), id, now);
    a->setEnabled(next.enabled);
    // An action becomes checkable only when an update handler first changes its check.
    if (next.checked != now.checked) {
        a->setCheckable(true);
        a->setChecked(next.checked);
    }
    if (next.text != now.text) a->setText(wordsToQt(next.text));
}

void CommandActions::updateMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu()) continue;
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (ok && id != 0) updateAction(id);
    }
}

void CommandActions::updateAll() {
    std::vector<int> ids;
    // The ids are collected before any update handler runs, so the loop visits only the actions
    // that existed when it began.
    for (const auto& [id, a] : m_actions) ids.push_back(id);
    for (int id : ids) updateAction(id);
}

bool CommandActions::focusInKeyWindow() const {
    // A context menu that is open takes the keys as a menu does.
    if (!m_keyWindow || QApplication::activePopupWidget()) return false;
    QWidget* focus = QApplication::focusWidget();
    // True when focus is on the key window itself or on any widget inside it.
    return focus && (focus == m_keyWindow || m_keyWindow->isAncestorOf(focus));
}

bool CommandActions::isTableKey(const QKeyEvent& key) const {
    // The keypad modifier is dropped, so a key pressed on the number pad compares equal to the
    // table's key. Only the first key of each binding's sequence is compared.
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    for (const KeyBinding& k : keysFor(m_kind))
        if (QKeySequence(QString::fromLatin1(k.key))[0] == pressed) return true;
    return false;
}

bool CommandActions::eventFilter(QObject* watched, QEvent* event) {
    // Qt asks the focused widget first whether it takes a key as its own
    // (ShortcutOverride); taken, the key reaches that widget and no command.
    if (event->type() == QEvent::ShortcutOverride && !focusInKeyWindow() &&
        isTableKey(*static_cast<QKeyEvent*>(event))) {
        // The key is accepted as the focused widget's own, so a table key pressed outside the key
        // window runs no command.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
