/*
 * Finds columns and borders under the pointer by adding up column widths from xOrigin. A press
 * sets buttonDown, onBorder, pressed and hitColumn; move updates them and release reports the
 * outcome and clears them. Move and release do nothing unless a press in the strip came first.
 */
#include "windoc/ColumnHeaderModel.h"

#include <algorithm>

bool ColumnHeaderModel::findBorder(int x) {
    if (rowMargin && x < xOrigin) {
        hitColumn = -1;
        return false;
    }
    // Example: with xOrigin 10 and widths 50 and 30, x below 58 is inside column 0 and 58 to 62 is
    // its border. 63 to 87 is inside column 1 and 88 to 92 is its border. 93 and on is past the
    // last column (hitColumn 2, false).
    int right = xOrigin;
    for (int c = 0; c < m_doc.columns.argc(); ++c) {
        right += m_doc.columns[c]->width;
        if (x < right - 2) {
            hitColumn = c;
            return false;
        }
        if (x <= right + 2) {
            hitColumn = c;
            return true;
        }
    }
    hitColumn = m_doc.columns.argc();
    return false;
}

int ColumnHeaderModel::columnLeft(int column) const {
    int left = xOrigin;
    for (int c = 0; c < column && c < m_doc.columns.argc(); ++c) left += m_doc.columns[c]->width;
    return left;
}

void ColumnHeaderModel::dragTo(int x) {
    if (hitColumn < 0 || hitColumn >= m_doc.columns.argc()) return;
    // The width runs from the column's left edge to the pointer, so the border follows the mouse:
    // left 60 and x 62 give 2, which is raised to 5.
    const int width = std::clamp(x - columnLeft(hitColumn), kMinColumnWidth, kMaxColumnWidth);
    m_doc.columns[hitColumn]->width = width;
}

ColumnHeaderModel::Outcome ColumnHeaderModel::press(int x, int y) {
    const bool inStrip = y >= 0 && y < height;
    if (!inStrip && !(rowMargin && x < xOrigin)) return Outcome::None;
    buttonDown = true;
    onBorder = findBorder(x);
    if (onBorder) return Outcome::Handled;
    // In the row margin hitColumn is -1, which counts as pressed, so its release is a click with
    // hitColumn -1. Past the last column hitColumn equals the count and nothing is pressed.
    if ((x >= xOrigin && buttonHeadings) || rowMargin) {
        pressed = hitColumn < m_doc.columns.argc();
        m_pressColumn = hitColumn;
    }
    return Outcome::Handled;
}

ColumnHeaderModel::Outcome ColumnHeaderModel::move(int x, int y) {
    if (!buttonDown) return Outcome::None;
    const bool inStrip = y >= 0 && y < height;
    if (onBorder) {
        if (inStrip) dragTo(x);
        return Outcome::Handled;
    }
    if (buttonHeadings) {
        const int saved = hitColumn;
        // findBorder is called here only to learn which column lies under the pointer. hitColumn
        // is restored so release still reports the column first pressed.
        const bool over = inStrip && (findBorder(x), hitColumn == m_pressColumn);
        hitColumn = saved;
        pressed = over;
    }
    return Outcome::Handled;
}

ColumnHeaderModel::Outcome ColumnHeaderModel::release(int x, int y) {
    if (!buttonDown) return Outcome::None;
    (void)x;
    (void)y;
    Outcome outcome = Outcome::Handled;
    if (onBorder) {
        // The column file is written once, at the release, not at each move of the drag.
        m_doc.saveSummary();
        outcome = Outcome::Resized;
    } else if (pressed && m_pressColumn < m_doc.columns.argc()) {
        hitColumn = m_pressColumn;
        outcome = Outcome::Clicked;
    }
    buttonDown = false;
    pressed = false;
    onBorder = false;
    return outcome;
}

std::string ColumnHeaderModel::drawnHeading(std::string_view heading) {
    std::string out;
    // At most the first 259 characters are kept, and each '&' is dropped, so "&File" draws as
    // "File".
    for (char c : heading.substr(0, 259))
        if (c != '&') out += c;
    return out;
}
