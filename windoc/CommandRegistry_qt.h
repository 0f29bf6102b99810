#pragma once
// The QActions of the commands: one per command id, with its name, its
// toolbar image and, in the active window's kind, its keys; menus built from
// the menu resources. Triggering an action emits commandTriggered(id); before
// a menu opens, and at idle time, the states come from the route the owner
// gives (setRouteSource).

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "windoc/CommandRegistry.h"
#include "windoc/MenuResources.h"

class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(QObject* parent = nullptr);

    // The action of id, made on first use.
    QAction* action(int id);
    bool hasAction(int id) const { return m_actions.count(id) != 0; }

    // Fills a menu bar / a menu with a menu resource; returns the popups made
    // in order (submenus of a popup are inside it).
    QList<QMenu*> fillMenuBar(QMenuBar* bar, int resource);
    QMenu* makePopup(const MenuItem& popup, QWidget* parent);
    // Opens the first popup of a menu resource at a point of the screen as a
    // context menu, a child of parent; null when the resource has none.
    QMenu* popupMenu(int resource, QWidget* parent, const QPoint& at);

    // Keys of the active window's kind: the actions of its key table get
    // their shortcuts, every other action none. window is the active
    // document window (null for none), and the keys run their commands only
    // while the focus is inside it: elsewhere (a toolbar box with the caret,
    // an open context menu, a dialog) they are ordinary keys of the widget
    // that has the focus. Each action of the table is also added to window:
    // Qt lets a shortcut fire only while a shown widget holds its action,
    // and some commands of the table (Print All Pages) are in no menu bar or
    // toolbar, only in a context menu.
    void applyKeys(WindowKind kind, QWidget* window);
    WindowKind keyKind() const { return m_kind; }

    // Where states come from.
    void setRouteSource(std::function<CommandRoute()> source) { m_route = std::move(source); }
    CommandRoute route() const { return m_route ? m_route() : CommandRoute{}; }
    // Brings the actions of a menu (or all actions) up to date.
    void updateMenu(QMenu* menu);
    void updateAll();
    void updateAction(int id);

    // An image by command id (the toolbar images); null icon when none.
    static QIcon iconFor(int id);

signals:
    void commandTriggered(int id);
    // A popup is about to open; the owner may add dynamic items (recent files).
    void menuAboutToShow(QMenu* menu);

protected:
    // Gives a key of the table to the focused widget as an ordinary key
    // while the focus is outside the key window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The focus is where the keys of the table run their commands.
    bool focusInKeyWindow() const;
    bool isTableKey(const QKeyEvent& key) const;
    // A context menu that closed is deleted once no command runs: a command
    // chosen in it runs inside the menu's own key press or click, and one
    // that pumps events (printing) would otherwise let the menu's deletion
    // run under Qt's feet.
    void deleteClosedPopups();

    std::map<int, QAction*> m_actions;
    std::vector<QPointer<QMenu>> m_popups;
    int m_running = 0;  // commands running now, one inside another
    std::function<CommandRoute()> m_route;
    WindowKind m_kind = WindowKind::Main;
    QPointer<QWidget> m_keyWindow;
};
