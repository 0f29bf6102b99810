#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

#include "app/AppSettings.h"
#include "app/ChildFrame.h"
#include "baselib/ArgcArgv.h"
#include "engine/model/StartupSettings.h"
#include "platform/Cp1252.h"
#include "platform/Profile.h"
#include "views/controls/ColorCombo.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/dialogs/FindDialog.h"
#include "views/document/EditingTableView.h"
#include "views/stylesheet/CStyleDialog.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/FormatChoices.h"
#include "windoc/ListSinks_qt.h"
#include "windoc/MenuResources.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

namespace {

const char* const kZoomChoices[] = {"50%",  "60%",  "70%",  "80%",  "90%",  "100%",
                                    "110%", "122%", "130%", "144%", "160%", "180%",
                                    "200%", "240%", "270%", "300%", "350%", "400%"};
const char* const kMarginChoices[] = {"5%",  "10%", "15%", "20%", "25%",
                                      "30%", "35%", "40%", "45%", "50%"};

// The boxes' calls for a document window that does not take them itself yet:
// zoom and centre margin go to its forwarders, the rest waits for theirs.
class ChildFrameBoxes : public ToolbarTarget {
public:
    ChildFrame* frame = nullptr;
    void setZoom(int percent) override { frame->setZoom(percent); }
    void setCenterMargin(int percent) override { frame->setCenterMargin(percent); }
    void setForegroundColour(int index, std::uint32_t custom) override {
        if (FormatCommands* f = formatting()) f->setForegroundColour(index, custom);
    }
    void setBackgroundColour(int index, std::uint32_t custom) override {
        if (FormatCommands* f = formatting()) f->setBackgroundColour(index, custom);
    }
    void setPointSize(double size) override {
        if (FormatCommands* f = formatting()) f->setPointSize(size);
    }
    void setFontName(const std::string& face) override {
        if (FormatCommands* f = formatting()) f->setFontName(face);
    }
    void applyStyle(const std::string& name) override {
        if (FormatCommands* f = formatting()) f->applyStyle(name);
    }
    void applyOrDefineStyle(const std::string& name) override {
        if (FormatCommands* f = formatting()) f->applyOrDefineStyle(name);
    }
    void insertPicture(const std::string& path) override {
        TableView* view = frame ? frame->tableView() : nullptr;
        if (view && view->hooks.elements) view->hooks.elements->placePicture(path);
    }

private:
    // The formatting boxes act on the selection of the window's table view.
    FormatCommands* formatting() const {
        auto* view = frame ? dynamic_cast<EditingTableView*>(frame->view()) : nullptr;
        return view ? &view->formatting() : nullptr;
    }
};

// The toolbar colours: 0x00BBGGRR values of the design as RGB.
const char kUpperColour[] = "#04abdf";
const char kLowerColour[] = "#e6e6e6";
}  // namespace

DocumentArea::DocumentArea(QWidget* parent)
    : QMdiArea(parent), m_picture(QStringLiteral(":/images/picture209.png")) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DocumentArea::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    p.fillRect(r, Qt::white);
    p.drawPixmap((r.width() - m_picture.width()) / 2, (r.height() - m_picture.height()) / 2,
                 m_picture);
}

MainFrame::MainFrame(CommandActions& actions)
    : m_actions(actions),
      m_area(new DocumentArea(this)),
      m_showToolbars(platform::profile().getInt("General", "Toolbars", 1) != 0) {
    setCentralWidget(m_area);
    m_childBoxes = std::make_unique<ChildFrameBoxes>();
    m_targetSource = [this]() -> ToolbarTarget* {
        ChildFrame* child = activeChild();
        if (!child) return nullptr;
        if (auto* own = dynamic_cast<ToolbarTarget*>(child)) return own;
        static_cast<ChildFrameBoxes*>(m_childBoxes.get())->frame = child;
        return m_childBoxes.get();
    };
    buildToolbars();
    connectBoxes();
    buildStatusBar();
    addCommandHandlers();
    showMenusFor(nullptr);
    setMainFrameUi(this);
}

MainFrame::~MainFrame() {
    if (mainFrameUi() == this) setMainFrameUi(nullptr);
}

ChildFrame* MainFrame::activeChild() const {
    return dynamic_cast<ChildFrame*>(m_area->activeSubWindow());
}

QList<ChildFrame*> MainFrame::children(QMdiArea::WindowOrder order) const {
    QList<ChildFrame*> out;
    for (QMdiSubWindow* w : m_area->subWindowList(order))
        if (auto* c = dynamic_cast<ChildFrame*>(w)) out << c;
    return out;
}

FindDialog* MainFrame::openFindDialog() {
    auto* dialog = new FindDialog(QString(), this);
    m_findDialog = dialog;
    connect(dialog, &FindDialog::findNext, this, &MainFrame::forwardFind);
    dialog->show();
    return dialog;
}

FindDialog* MainFrame::lastFindDialog() const {
    return m_findDialog.data();
}

void MainFrame::forwardFind(const QString& text, bool matchCase, bool down) {
    if (ChildFrame* child = activeChild()) {
        // The contents pane searches its rows while it is the active pane.
        FindReceiver* receiver = child->contentsActive()
                                     ? child->contentsPane()
                                     : dynamic_cast<FindReceiver*>(child->view());
        if (receiver)
            receiver->findReplace(platform::utf8ToCp1252(text.toStdString()), matchCase, down);
    }
    emit findForwarded(text, matchCase, down);
}

void MainFrame::showMenusFor(ChildFrame* child) {
    const WindowKind kind = child ? child->kind() : WindowKind::Main;
    const int resource = kind == WindowKind::TabDocument   ? 129
                         : kind == WindowKind::ZtvDocument ? 130
                                                           : 128;
    if (menuBar()->property("resource").toInt() != resource) {
        m_actions.fillMenuBar(menuBar(), resource);
        menuBar()->setProperty("resource", resource);
    }
    m_actions.applyKeys(kind);
}

QComboBox* MainFrame::addCombo(QToolBar* bar, int id, int width, bool editable) {
    auto* box = new QComboBox(bar);
    box->setEditable(editable);
    box->setMinimumWidth(width);
    box->setToolTip(utf8ToQt(commandName(id)));
    box->setObjectName(QStringLiteral("box%1").arg(id));
    bar->addWidget(box);
    return box;
}

void MainFrame::buildToolbars() {
    m_upper = addToolBar(QStringLiteral("Standard"));
    m_upper->setObjectName(QStringLiteral("upper"));
    m_upper->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kUpperColour));
    for (int id :
         std::initializer_list<int>{cmd::FileOpen, cmd::FileSave, cmd::ToolbarPrint, 0,
                                    cmd::PreviousWindow, cmd::NextWindow, cmd::WindowCascade,
                                    cmd::WindowTileHorz, cmd::WindowTileVert, cmd::ChangeSplitter})
        id ? (void)m_upper->addAction(m_actions.action(id)) : (void)m_upper->addSeparator();
    m_upper->addSeparator();
    m_zoom = addCombo(m_upper, cmd::Zoom, 65, false);
    for (const char* z : kZoomChoices) m_zoom->addItem(z);
    m_zoom->setCurrentIndex(5);
    m_upper->addSeparator();
    m_margin = addCombo(m_upper, cmd::CenterMargin, 65, false);
    for (const char* m : kMarginChoices) m_margin->addItem(m);
    m_margin->setCurrentIndex(4);
    m_upper->addSeparator();
    m_style = addCombo(m_upper, cmd::Style, 120, true);

    addToolBarBreak();
    m_lower = addToolBar(QStringLiteral("Format"));
    m_lower->setObjectName(QStringLiteral("lower"));
    m_lower->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kLowerColour));
    m_font = addCombo(m_lower, cmd::Font, 140, false);
    m_size = addCombo(m_lower, cmd::FontSize, 45, true);
    for (const char* s : fontSizeNames) m_size->addItem(s);
    m_lower->addSeparator();
    for (int id : std::initializer_list<int>{cmd::Bold, cmd::Italic, cmd::Underline, 0,
                                             cmd::LeftJustify, cmd::Center, cmd::RightJustify})
        id ? (void)m_lower->addAction(m_actions.action(id)) : (void)m_lower->addSeparator();
    m_lower->addSeparator();
    // The colour boxes: swatches, the custom entry in its custom colour.
    auto colourBox = [this](int id, const std::vector<std::string>& names, int customIndex,
                            std::uint32_t custom) {
        auto* box = new ColorCombo(m_lower);
        box->setMinimumWidth(100);
        box->setToolTip(utf8ToQt(commandName(id)));
        box->setObjectName(QStringLiteral("box%1").arg(id));
        for (const std::string& n : names) box->addItem(utf8ToQt(n));
        box->setCustomIndex(customIndex);
        box->setCustomColour(custom);
        m_lower->addWidget(box);
        return box;
    };
    m_fore = colourBox(cmd::Foreground, foregroundColourNames(), kForegroundOtherIndex, 0);
    m_lower->addSeparator();
    m_back = colourBox(cmd::Background, backgroundColourNames(), kBackgroundOtherIndex, 0xFFFFFF);

    m_page = addToolBar(QStringLiteral("Page"));
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kLowerColour));
    m_page->addAction(m_actions.action(cmd::PreviousPage));
    m_page->addAction(m_actions.action(cmd::NextPage));

    setFontNameBox(false, {});
    setFontSizeBox(false, 0);
    setStyleBox(nullptr, {});
    setForegroundBox(-1, 0);
    setBackgroundBox(-1, 0xFFFFFF);
    for (QToolBar* bar : {m_upper, m_lower, m_page}) bar->setVisible(m_showToolbars);
}

ToolbarTarget* MainFrame::toolbarTarget() const {
    return m_targetSource ? m_targetSource() : nullptr;
}

void MainFrame::fillFontBox(const ListData& faces) {
    ComboBoxSink sink(*m_font);
    faces.fillComboBox(sink, 0);
    setFontNameBox(false, {});
}

// The boxes listen to the user's own choices only (activated, textEdited):
// the views fill them from the selection without applying anything.
void MainFrame::connectBoxes() {
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0) t->setZoom(std::atoi(kZoomChoices[i]));
    });
    connect(m_margin, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->setCenterMargin(std::atoi(kMarginChoices[i]));
    });
    connect(m_fore, &QComboBox::activated, this, [this](int i) {
        ToolbarTarget* t = toolbarTarget();
        if (!t || i < 0 || !chooseCustomColour(m_fore, i)) return;
        t->setForegroundColour(i, m_fore->customColour());
    });
    connect(m_back, &QComboBox::activated, this, [this](int i) {
        ToolbarTarget* t = toolbarTarget();
        if (!t || i < 0 || !chooseCustomColour(m_back, i)) return;
        t->setBackgroundColour(i, m_back->customColour());
    });
    connect(m_size, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->setPointSize(atofC(m_size->itemText(i).toStdString()));
    });
    // Every keystroke in the size field applies at once.
    connect(m_size->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (ToolbarTarget* t = toolbarTarget())
            t->setPointSize(atofC(text.left(256).toStdString()));
    });
    connect(m_font, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->setFontName(platform::utf8ToCp1252(m_font->itemText(i).toStdString()));
    });
    connect(m_style, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->applyStyle(platform::utf8ToCp1252(m_style->itemText(i).toStdString()));
    });
    m_style->setInsertPolicy(QComboBox::NoInsert);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_style->lineEdit()->installEventFilter(this);
}

bool MainFrame::chooseCustomColour(ColorCombo* box, int index) {
    if (index != box->customIndex()) return true;
    std::uint32_t chosen = 0;
    if (!prompter() || !prompter()->chooseColour(box->customColour(), chosen)) return false;
    box->setCustomColour(chosen);
    return true;
}

ColorCombo* MainFrame::foregroundBox() const {
    return m_fore;
}
ColorCombo* MainFrame::backgroundBox() const {
    return m_back;
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_style->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (ToolbarTarget* t = toolbarTarget())
                t->applyOrDefineStyle(
                    platform::utf8ToCp1252(m_style->currentText().left(256).toStdString()));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::buildStatusBar() {
    m_pane0 = new QLabel(this);
    m_pane1 = new QLabel(this);
    m_pane1->setMinimumWidth(150);
    statusBar()->addWidget(m_pane0, 1);
    statusBar()->addPermanentWidget(m_pane1);
}

void MainFrame::addCommandHandlers() {
    // Document Properties with no document: the global styles.
    target.onCommand(cmd::DocumentProperties, [this] { GlobalStyles::run(this); });
    target.onCommand(cmd::Options, [this] {
        if (!runOptions(this)) return;
        for (ChildFrame* c : children())
            if (c->widget()) c->widget()->update();
    });
    target.onCommand(cmd::NextWindow, [this] { m_area->activateNextSubWindow(); });
    target.onCommand(cmd::PreviousWindow, [this] { m_area->activatePreviousSubWindow(); });
    for (int id : {cmd::NextWindow, cmd::PreviousWindow})
        target.onUpdate(id, [this](CommandUpdate& u) { u.enable(m_childCount >= 2); });
    target.onCommand(cmd::WindowCascade, [this] { m_area->cascadeSubWindows(); });
    target.onCommand(cmd::WindowTileHorz, [this] { m_area->tileSubWindows(); });
    target.onCommand(cmd::WindowTileVert, [this] { m_area->tileSubWindows(); });
    // Icons are not arranged on this desktop: the command does nothing.
    target.onCommand(cmd::WindowArrange, [] {});
    target.onCommand(cmd::FileClose, [this] {
        if (QMdiSubWindow* w = m_area->activeSubWindow()) w->close();
    });
    target.onUpdate(cmd::AppAbout, [](CommandUpdate& u) {
        const QString title = QGuiApplication::applicationDisplayName();
        u.setText("About " + (title.isEmpty() ? std::string("Tabvane 5") : title.toStdString()));
    });
    target.onCommand(cmd::EditFind, [this] { openFindDialog(); });
    target.onUpdate(cmd::EditFind, [this](CommandUpdate& u) { u.enable(!children().isEmpty()); });
    connect(this, &MainFrame::findRequested, this, [this] { openFindDialog(); });
    target.onCommand(cmd::Toolbars, [this] {
        m_showToolbars = !m_showToolbars;
        appSettings().toolbars = m_showToolbars ? 1 : 0;
        platform::profile().writeInt("General", "Toolbars", appSettings().toolbars);
        for (QToolBar* bar : {m_upper, m_lower, m_page}) bar->setVisible(m_showToolbars);
    });
    for (int id : {cmd::Help, cmd::HelpFinder})
        target.onCommand(id, [this] {
            if (onHelp) onHelp(0);
        });
    target.onUpdate(cmd::Toolbars, [this](CommandUpdate& u) { u.check(m_showToolbars); });
    target.onCommand(cmd::ViewStatusBar,
                     [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    target.onUpdate(cmd::ViewStatusBar,
                    [this](CommandUpdate& u) { u.check(statusBar()->isVisible()); });
    // Without a document the formatting buttons are unchecked and disabled;
    // with one the view decides.
    for (int id :
         {cmd::Bold, cmd::Italic, cmd::Underline, cmd::LeftJustify, cmd::Center, cmd::RightJustify})
        target.onUpdate(id, [this](CommandUpdate& u) {
            if (m_childCount == 0) {
                u.enable(false);
                u.check(false);
            }
        });
}

void MainFrame::onIdleUpdate() {
    m_childCount = static_cast<int>(children().size());
    const bool any = m_childCount > 0;
    for (QComboBox* box : {m_zoom, m_margin}) {
        box->setEnabled(any);
        if (!any) box->setCurrentIndex(-1);
    }
    if (!any) {
        setFontNameBox(false, {});
        setFontSizeBox(false, 0);
        setStyleBox(nullptr, {});
        setForegroundBox(-1, 0);
        setBackgroundBox(-1, 0xFFFFFF);
    }
    for (QToolBar* bar : {m_upper, m_lower, m_page})
        for (QAction* a : bar->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            if (ok && id) m_actions.updateAction(id);
        }
}

void MainFrame::applyWindowPos(const std::string& value) {
    int n[5] = {};
    const int read =
        std::sscanf(value.c_str(), "%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4]);
    if (read < 4) return;
    if (n[2] > 0 && n[3] > 0) resize(n[2], n[3]);
    // Wayland lets no program place its own windows.
    if (QGuiApplication::platformName() != QStringLiteral("wayland")) move(n[0], n[1]);
    if (read == 5 && n[4] == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

std::string MainFrame::windowPos() const {
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QRect g = r.isValid() ? r : geometry();
    return std::to_string(g.x()) + "," + std::to_string(g.y()) + "," + std::to_string(g.width()) +
           "," + std::to_string(g.height()) + "," + (isMaximized() ? "3" : "1");
}

void MainFrame::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    emit closeRequested(allowed);
    allowed ? event->accept() : event->ignore();
}

void MainFrame::setStatusText(int pane, const std::string& text) {
    if (pane == 0) m_pane0->setText(utf8ToQt(text));
    if (pane == 1) m_pane1->setText(utf8ToQt(text));
}

void MainFrame::setZoomText(const std::string& text) {
    const int i = m_zoom->findText(utf8ToQt(text));
    if (i >= 0) m_zoom->setCurrentIndex(i);
}

void MainFrame::setCenterMarginText(const std::string& text) {
    const int i = m_margin->findText(utf8ToQt(text));
    if (i >= 0) m_margin->setCurrentIndex(i);
}

void MainFrame::setFontSizeBox(bool valid, double size) {
    m_size->setEnabled(valid);
    if (valid) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", size);
        m_size->setEditText(QString::fromLatin1(text));
    } else {
        m_size->setCurrentIndex(-1);
        m_size->setEditText({});
    }
}

void MainFrame::setFontNameBox(bool valid, const std::string& face) {
    m_font->setEnabled(valid);
    m_font->setCurrentIndex(valid ? m_font->findText(cp1252ToQt(face)) : -1);
}

void MainFrame::setStyleBox(const ListData* styles, const std::string& name) {
    m_style->setEnabled(styles != nullptr);
    if (!styles) {
        m_style->clear();
        return;
    }
    ComboBoxSink sink(*m_style);
    styles->fillComboBox(sink, 0);
    m_style->setCurrentIndex(m_style->findText(cp1252ToQt(name)));
}

void MainFrame::setForegroundBox(int index, std::uint32_t custom) {
    m_fore->setEnabled(index >= 0);
    if (index >= 0) m_fore->setCustomColour(custom);
    m_fore->setCurrentIndex(index);
}

void MainFrame::setBackgroundBox(int index, std::uint32_t custom) {
    m_back->setEnabled(index >= 0);
    if (index >= 0) m_back->setCustomColour(custom);
    m_back->setCurrentIndex(index);
}

std::string MainFrame::fontSizeText() const {
    return m_size->currentText().toStdString();
}

void MainFrame::popupMenu(int resource, int screenX, int screenY) {
    const auto& popup = menuResource(resource);
    if (popup.empty()) return;
    QMenu* menu = m_actions.makePopup(popup.front(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_actions.updateMenu(menu);
    menu->popup(QPoint(screenX, screenY));
}
