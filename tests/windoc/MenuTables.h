/*
 * Supplies the expected menus as flat lists of (id, text) pairs. flattenInto turns the nested
 * MenuItem tree into the same shape, so a test can compare one list with another directly.
 * menuTables builds every list once, on first call, appending the shared Help menu to the main and
 * document menus and mapping each menu resource to its list.
 */
#pragma once
// The menus as the program's tables give them: per menu, every item in
// order as (id, text); a submenu title is (0, title), a separator (0, ""),
// and a submenu ends with (-1, ""). Shared by the window-free test of the
// menu data and the offscreen test of the menus the main window shows.

#include <string>
#include <utility>
#include <vector>

#include "windoc/MenuResources.h"

using FlatMenu = std::vector<std::pair<int, std::string>>;

// Walks depth first: each item is pushed before its children, and a submenu's children are
// followed by (-1, ""). Nested submenus therefore end with one marker each, as View's Orientation
// submenu shows with two markers in a row.
inline void flattenInto(const std::vector<MenuItem>& items, FlatMenu& out) {
    for (const MenuItem& i : items) {
        out.push_back({i.id, i.text});
        if (i.isSubmenu()) {
            flattenInto(i.items, out);
            out.push_back({-1, ""});
        }
    }
}

// Returns the flat list for a whole item vector, the form the tables below are compared against.
inline FlatMenu flattenMenu(const std::vector<MenuItem>& items) {
    FlatMenu out;
    flattenInto(items, out);
    return out;
}

// Pairs a menu resource id with the flat list expected for it.
struct MenuTable {
    int resource;
    FlatMenu items;
};

// Each list is a function-local static, built once on first call, and the returned reference stays
// valid for the rest of the program.
inline const std::vector<MenuTable>& menuTables() {
    // Help is declared first so it is built before the lambdas below copy it onto the end of their
    // menus.
    static const FlatMenu help = {{0, "&Help"}, {57667, "Help Topics"}, {57670, "Help"},
                                  {0, ""},      {57664, "About"},       {-1, ""}};
    // The main menu has only File and Help.
    static const FlatMenu main = [] {
        FlatMenu m = {{0, "&File"},
                      {57601, "Open"},
                      {57606, "Print Setup"},
                      {0, ""},
                      {32805, "Document Properties"},
                      {32825, "Options"},
                      {0, ""},
                      {57616, "Recent File"},
                      {0, ""},
                      {57665, "Exit"},
                      {-1, ""}};
        m.insert(m.end(), help.begin(), help.end());
        return m;
    }();
    // The document menu adds Edit, View, Format and Window. View's Orientation submenu ends in a
    // second (-1, "") before Format.
    static const FlatMenu document = [] {
        FlatMenu m = {
            {0, "&File"},
            {57601, "Open"},
            {57602, "Close"},
            {57603, "Save"},
            {57604, "Save As"},
            {0, ""},
            {32805, "Document Properties"},
            {32806, "Apply Template"},
            {32807, "Save Template"},
            {32843, "Lock Table for Reader"},
            {0, ""},
            {32840, "Export"},
            {0, ""},
            {57606, "Print Setup"},
            {57607, "Print"},
            {57609, "Print Preview"},
            {32844, "Print PDF"},
            {0, ""},
            {32825, "Options"},
            {0, ""},
            {57616, "Recent File"},
            {0, ""},
            {57665, "Exit"},
            {-1, ""},
            {0, "&Edit"},
            {57636, "Find"},
            {32802, "Find Next"},
            {32803, "Find Previous"},
            {32804, "Goto Page"},
            {0, ""},
            {32798, "Insert Picture"},
            {32799, "Insert Annotation"},
            {32828, "Add Attachment"},
            {32800, "Delete Picture"},
            {32801, "Send to Back"},
            {-1, ""},
            {0, "&View"},
            {59393, "Toggle StatusBar"},
            {32832, "Toolbars"},
            {32820, "View Contents"},
            {0, ""},
            {32792, "Cell Outlines"},
            {32796, "Auto Freeze"},
            {32797, "2 Tables per Page"},
            {0, "&Orientation"},
            {32793, "Automatic Orientation"},
            {32794, "Landscape"},
            {32795, "Portrait"},
            {-1, ""},
            {-1, ""},
            {0, "F&ormat"},
            {32789, "Format Cell"},
            {32790, "Format Borders"},
            {32791, "Format Styles"},
            {32821, "Format Contents"},
            {-1, ""},
            {0, "&Window"},
            {57648, "New Window"},
            {57650, "Cascade Windows"},
            {57651, "Tile Horizontally"},
            {57652, "Tile Vertically"},
            {57649, "Arrange Icons"},
            {0, ""},
            {20011, "Close All"},
            {20014, "Next Window"},
            {20015, "Previous Window"},
            {-1, ""},
        };
        m.insert(m.end(), help.begin(), help.end());
        return m;
    }();
    // Context is one submenu holding every item, so the list opens with its title and closes with
    // a single marker.
    static const FlatMenu context = {
        {0, "Context"},
        {57609, "Print Preview"},
        {32814, "Print All Pages"},
        {32815, "Print This Page"},
        {32840, "Export"},
        {0, ""},
        {32804, "Goto Page"},
        {0, ""},
        {32808, "Auto Freeze Headings"},
        {32842, "Freeze headings after first column"},
        {32809, "Freeze Headings Here"},
        {0, ""},
        {32811, "Cell Outlines"},
        {32812, "Paper Frame"},
        {32813, "Borders"},
        {0, ""},
        {32793, "Automatic Orientation"},
        {32794, "Landscape"},
        {32795, "Portrait"},
        {0, ""},
        {32800, "Delete Picture"},
        {32801, "Send to Back"},
        {0, ""},
        {32843, "Lock Table for Reader"},
        {0, ""},
        {57670, "Help"},
        {-1, ""},
    };
    // Like the context list, each contents list is one titled submenu.
    static const FlatMenu contentsColumn = {
        {0, "Contents"},
        {32834, "Print"},
        {32831, "Preview"},
        {57636, "Find"},
        {32823, "Export Page to Excel"},
        {32841, "Export to RTF"},
        {-1, ""},
    };
    static const FlatMenu contentsHeading = {
        {0, "Heading"},
        {32817, "Sort Ascending"},
        {32818, "Sort Descending"},
        {32819, "Change Columns"},
        {-1, ""},
    };
    // Both document resources map to the same list, so they are expected to show identical menus.
    static const std::vector<MenuTable> tables = {{kMenuMain, main},
                                                  {kMenuTabDocument, document},
                                                  {kMenuZtvDocument, document},
                                                  {kMenuViewContext, context},
                                                  {kMenuContentsColumn, contentsColumn},
                                                  {kMenuContentsHeading, contentsHeading}};
    return tables;
}
