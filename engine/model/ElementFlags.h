#pragma once
// The classification bits the layout gives an element (ElementFlag) and a grid
// cell's row (RowClass). The drawing code, the writers and the contents
// builder read them; the stored forms keep their low 16 bits as numbers, so the
// values never change. Both are bit sets: combine with | and test with any().

#include <cstdint>
#include <type_traits>

enum class ElementFlag : std::uint32_t {
    None = 0,
    UnderlineTag = 0x1,        // body cell: an underline tag (<us>, <uf>, <ue>) was in force
    LastOfHeadingLevel = 0x2,  // heading cell: last text of its heading level
    // Body cell: the row follows a rule line; footer text: the line before it
    // was a rule.
    AfterRule = 0x4,
    // Heading cell on the last text line of the last heading level (not the
    // stub); the layout sets it, with Stub, on every stub cell of a body row too.
    LastHeadingLine = 0x8,
    LongLeftStub = 0x10,  // stub cell whose text runs over the empty cells after it
    Heading = 0x20,       // heading cell
    FirstBodyRow = 0x40,
    BoxStubTag = 0x80,      // the <bs> tag was in force
    Stub = 0x100,           // cell of column 0
    BoxEveryTag = 0x200,    // the <be> tag was in force
    BoxFiguresTag = 0x400,  // the <bf> tag was in force
    LongLeftEnd = 0x800,    // last cell covered by a long left heading
    // Long left heading: on the stub cell (with LongLeftStub) and on every
    // covered cell but the last (with LongLeftEnd).
    LongLeftSpan = 0x1000,
    EmptyLineRow = 0x2000,  // cell of an EmptyLine row
    SecondBodyRow = 0x4000,
    // Cell of a row that holds a long left heading, or of an EmptyLine row
    // next to one.
    LongLeftRow = 0x8000,
    // The same bit on a picture element: the picture is placed on all pages
    // (a cell never is a picture, so the two meanings never meet).
    PictureOnAllPages = 0x8000,
};

enum class RowClass : std::uint32_t {
    None = 0,
    NoPercentages = 0x1,  // stub: no data cell of the row holds a percent sign
    // Stub: every non-empty data cell holds a percent sign or begins with '-'.
    PercentRow = 0x2,
    SomeData = 0x4,           // stub: some data cell of the row is not empty
    FollowedByPercent = 0x8,  // stub: NoPercentages, and the next row is a percentage row
    PercentFollower = 0x10,   // stub: a percentage row after a NoPercentages row
    TotalsColumn = 0x20,      // data cell of the totals column
    BaseRow = 0x40,           // stub of the base, weighted base or unweighted base row
    BodyRow = 0x100,          // stub of a body row
    StubText = 0x200,         // stub of a body row whose text is not empty
    // Never set by the layout; a stored document may carry it, and the
    // writers' row shading reads it.
    Reserved400 = 0x400,
};

// The three box tags together: the frame lines of a print-out follow them.
inline constexpr ElementFlag kBoxTags = static_cast<ElementFlag>(0x80 | 0x200 | 0x400);

template <class E>
concept ElementBits = std::is_same_v<E, ElementFlag> || std::is_same_v<E, RowClass>;

template <ElementBits E>
constexpr E operator|(E a, E b) {
    return static_cast<E>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
template <ElementBits E>
constexpr E operator&(E a, E b) {
    return static_cast<E>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
template <ElementBits E>
constexpr E operator^(E a, E b) {
    return static_cast<E>(static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b));
}
template <ElementBits E>
constexpr E operator~(E a) {
    return static_cast<E>(~static_cast<std::uint32_t>(a));
}
template <ElementBits E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}
template <ElementBits E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}

// Whether any bit is set: any(flags & ElementFlag::Heading).
template <ElementBits E>
constexpr bool any(E bits) {
    return static_cast<std::uint32_t>(bits) != 0;
}

// The numbers the stored forms and the print-out frame carry.
template <ElementBits E>
constexpr std::uint32_t toBits(E bits) {
    return static_cast<std::uint32_t>(bits);
}
constexpr ElementFlag elementFlagsFrom(std::uint32_t bits) {
    return static_cast<ElementFlag>(bits);
}
constexpr RowClass rowClassFrom(std::uint32_t bits) {
    return static_cast<RowClass>(bits);
}
