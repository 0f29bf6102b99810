#pragma once
// Commands by the program's numeric command ids: their names, the keys of
// each kind of window, and the routing of a command to the first handler on
// the active window's route (view, document, child frame, main frame,
// application). Window-free; windoc/CommandRegistry_qt.h makes the QActions.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cmd {
enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FileMruFirst = 57616,
    FileMruLast = 57631,
    EditFind = 57636,
    WindowNew = 57648,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTileHorz = 57651,
    WindowTileVert = 57652,
    AppAbout = 57664,
    AppExit = 57665,
    HelpFinder = 57667,
    Help = 57670,
    ViewStatusBar = 59393,
    CloseAll = 20011,
    NextWindow = 20014,
    PreviousWindow = 20015,
    Zoom = 32774,
    CenterMargin = 32775,
    Style = 32776,
    Bold = 32777,
    Italic = 32778,
    Underline = 32779,
    LeftJustify = 32780,
    RightJustify = 32781,
    Center = 32782,
    Font = 32783,
    PreviousPage = 32784,
    FontSize = 32785,
    NextPage = 32786,
    Foreground = 32787,
    Background = 32788,
    FormatCell = 32789,
    FormatBorders = 32790,
    FormatStyles = 32791,
    CellOutlines = 32792,
    AutoOrientation = 32793,
    Landscape = 32794,
    Portrait = 32795,
    AutoFreeze = 32796,
    TwoTablesPerPage = 32797,
    InsertPicture = 32798,
    InsertAnnotation = 32799,
    DeletePicture = 32800,
    SendToBack = 32801,
    FindNext = 32802,
    FindPrevious = 32803,
    GotoPage = 32804,
    DocumentProperties = 32805,
    ApplyTemplate = 32806,
    SaveTemplate = 32807,
    AutoFreezeHeadings = 32808,
    FreezeHeadingsHere = 32809,
    ContextCellOutlines = 32811,
    PaperFrame = 32812,
    Borders = 32813,
    PrintAllPages = 32814,
    PrintThisPage = 32815,
    ChangeSplitter = 32816,
    SortAscending = 32817,
    SortDescending = 32818,
    ChangeColumns = 32819,
    ViewContents = 32820,
    FormatContents = 32821,
    ToolbarPrint = 32822,
    ExportPageToExcel = 32823,
    Options = 32825,
    AddAttachment = 32828,
    ContentsPreview = 32831,
    Toolbars = 32832,
    ContentsPrint = 32834,
    Export = 32840,
    ExportToRtf = 32841,
    FreezeAfterFirstColumn = 32842,
    LockTable = 32843,
    PrintPdf = 32844,
};
}  // namespace cmd

// The short name of a command ("" for an id the program does not know).
std::string commandName(int id);

// The kinds of window that decide which keys are live.
enum class WindowKind {
    Main,         // the main window with no document window
    TabDocument,  // a document read from a TAB file: key table 129
    ZtvDocument,  // a .ztv document: no keys
    StartPage,    // the empty start page: no keys
};

struct KeyBinding {
    int id;
    const char* key;  // "Ctrl+Shift+F", in the portable key-sequence text
};
// The keys a window of that kind applies. The main window's own table is
// never applied, so New, Open and Save have no keys anywhere.
const std::vector<KeyBinding>& keysFor(WindowKind kind);
// The key text of a command in that kind of window, "" for none.
std::string keyTextFor(WindowKind kind, int id);

// The state of a menu item or toolbar button as an update handler leaves it.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::string text;
    bool operator==(const CommandState&) const = default;
};

// What an update handler is given: it sets what it decides and leaves the
// rest as the item shows it now.
class CommandUpdate {
public:
    explicit CommandUpdate(int id, CommandState now) : m_id(id), m_state(std::move(now)) {}
    int id() const { return m_id; }
    void enable(bool on = true) { m_state.enabled = on; }
    void check(bool on = true) { m_state.checked = on; }
    void setText(std::string text) { m_state.text = std::move(text); }
    const CommandState& state() const { return m_state; }

private:
    int m_id;
    CommandState m_state;
};

// Something on a route: a view, a document, a frame, the application. It
// holds command handlers and update handlers by id, each optional.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandUpdate&)>;

    void onCommand(int id, Handler handler) { m_handlers[id] = std::move(handler); }
    void onUpdate(int id, UpdateHandler update) { m_updates[id] = std::move(update); }
    void removeCommand(int id) {
        m_handlers.erase(id);
        m_updates.erase(id);
    }
    bool hasHandler(int id) const { return m_handlers.count(id) != 0; }
    bool hasUpdate(int id) const { return m_updates.count(id) != 0; }
    void run(int id) const { m_handlers.at(id)(); }
    void update(int id, CommandUpdate& u) const { m_updates.at(id)(u); }

private:
    std::map<int, Handler> m_handlers;
    std::map<int, UpdateHandler> m_updates;
};

// The route of the active window, first target first; null entries (no
// view, no document) are skipped.
using CommandRoute = std::vector<const CommandTarget*>;

// Runs the first command handler on the route; false when none handles id.
bool routeCommand(const CommandRoute& route, int id);
// The state of id: the first update handler on the route decides from the
// state shown now (setting nothing leaves it); without one the command is
// enabled when some target on the route handles it, else disabled.
CommandState routeUpdate(const CommandRoute& route, int id, const CommandState& now);
