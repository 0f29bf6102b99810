#pragma once
// The heading strip over a grid, window-free: where its column borders are,
// what a press, a drag and a release on it do, and the texts it draws. A
// border is a 5-pixel zone around a column's right edge; a drag never makes
// a column narrower than 5 pixels; a release after a resize writes the
// column file; a release on the heading that was pressed sorts by it.

#include <string>
#include <string_view>

#include "windoc/ColumnDoc.h"

class ColumnHeaderModel {
public:
    explicit ColumnHeaderModel(CColumnDoc& doc) : m_doc(doc) {}

    // Geometry the grid gives: where the first column starts (scrolled) and
    // whether the left margin counts as a heading (the tag column).
    int xOrigin = 0;
    int height = 17;
    bool rowMargin = false;
    bool buttonHeadings = true;

    // State after the last test or press.
    int hitColumn = 0;  // -1 for the row margin
    bool buttonDown = false;
    bool onBorder = false;
    bool pressed = false;

    // True when x lies on the right border of a column (hitColumn is set to
    // it); false inside a column (hitColumn that column), left of the first
    // in the row margin (hitColumn -1) or past the last.
    bool findBorder(int x);
    int columnLeft(int column) const;

    enum class Outcome { None, Handled, Resized, Clicked };
    // A press in the strip: a resize on a border, else a heading pressed.
    Outcome press(int x, int y);
    // The mouse moves while pressed: a resize follows it.
    Outcome move(int x, int y);
    // The release: after a resize the column file is written (Resized), a
    // release over the pressed heading is a click on hitColumn (Clicked).
    Outcome release(int x, int y);

    // A heading as the strip draws it: every '&' removed.
    static std::string drawnHeading(std::string_view heading);

private:
    void dragTo(int x);
    CColumnDoc& m_doc;
    int m_pressColumn = 0;
};
