#pragma once
// The working state of the Format Cell dialog: a format filled from the
// selected element, the properties the user touched, and applying only those
// to the element (a selected grid applies them cell by cell). Window-free,
// so the dialog's controls are a thin layer over it.

#include <cstdint>
#include <string>

#include "engine/model/CellFormat.h"
#include "engine/model/ElementView.h"
#include "engine/model/PointSize.h"
#include "platform/DeviceContext.h"
#include "platform/UserText.h"

class ZunaList;
class ZunaTable;

class FormatCellEdit {
public:
    // One bit per property touched; strike-out has none (only the example
    // shows it).
    enum Change : unsigned {
        Horizontal = 1,
        Vertical = 2,
        Bold = 4,
        Italic = 8,
        Underline = 16,
        Face = 32,
        Size = 64,
        TextColour = 128,
        BackColour = 256,
    };
    static constexpr int kForegroundOther = 16;  // "Other..." in the text colour list
    static constexpr int kBackgroundOther = 17;  // after "Transparent" (16)

    // Fills the working format from the element; the face is found or added
    // in the table. A mixed colour of a cell range reads as the default
    // (black text, no background).
    void load(ZunaList& element, ElementView* view, ZunaTable& table);

    // ---- the controls -----------------------------------------------------------
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setStrikeOut(bool on);
    void setHorizontal(int code);  // 0 left, 1 centre, 2 right1, 3 right
    void setVertical(int code);    // 0 top, 1 middle, 2 bottom
    void setFace(const char* name, ZunaTable& table);
    // A size chosen from the list.
    void chooseSize(double points, double zoom);
    // A size typed into the field (with the user's decimal mark or '.'): a
    // number of points from kMinTypedSize to kMaxTypedSize is taken as
    // chosen; any other text is refused (false) and changes nothing.
    bool typeSize(const std::string& text, double zoom);
    static constexpr double kMinTypedSize = 2;
    static constexpr double kMaxTypedSize = kLargestPointSize;
    static platform::UserText typedSizeMessage();
    void setTextColour(std::uint32_t rgb);
    void setBackColour(std::uint32_t rgb);

    // ---- what the controls show ---------------------------------------------
    const CellFormat& format() const { return m_format; }
    unsigned changes() const { return m_changes; }
    bool bold() const { return m_format.font.weightNibble() * 100 > 400; }
    int horizontal() const { return m_format.justification & 0x0F; }
    int vertical() const { return (m_format.justification & 0xF0) >> 4; }
    // "%g" of the size in points: -95 shows "9.5".
    std::string sizeText() const;
    std::string faceName() const;
    std::uint32_t textRgb() const;
    std::uint32_t backRgb() const;
    // The list entry of a colour: a standard colour's index, else "Other...".
    int foregroundIndex() const;
    int backgroundIndex() const;

    // Applies the touched properties, in a fixed order; nothing when none was.
    // Returns whether anything was applied.
    bool apply(ZunaList& element, ElementView* view, double zoom) const;

    // Where the example text goes in its box (device pixels).
    static platform::Point examplePosition(const platform::Rect& box, int textWidth, int textHeight,
                                           int justification);

private:
    CellFormat m_format;
    unsigned m_changes = 0;
};
