/*
 * Pins down the element flag and row class bit types. Compile-time checks show that neither type,
 * nor what ZunaList's accessors return, combines with a bare integer. Run-time tests fix each
 * named bit's stored value and show that the operators and the from-number conversions keep every
 * bit.
 */
#include "engine/model/ElementFlags.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/model/ZunaList.h"

namespace {

// A bare number no longer tests a classification bit: only named bits do.
template <class E>
concept TakesNumbers = requires(E bits) {
    // Satisfied only when E has an & that accepts an int literal.
    bits & 0x20;
};
static_assert(TakesNumbers<std::uint32_t>);  // the check itself can tell
// A false result means these enums' & takes no int, so a bit can be tested only by naming it.
static_assert(!TakesNumbers<ElementFlag>);
static_assert(!TakesNumbers<RowClass>);
template <class T>
concept ReadsBareBits = requires(const T* e) {
    // Checked on what flags() and rowClass() return, so the accessors cannot hand out plain
    // integers either.
    e->flags() & 0x20;
}
|| requires(const T* e) {
    e->rowClass() & 0x20;
};
static_assert(!ReadsBareBits<ZunaList>);

// The stored forms and older documents carry these numbers: they never change.
TEST(ElementFlags, BitsKeepTheirStoredValues) {
    const struct {
        ElementFlag flag;
        std::uint32_t bits;
    } flags[] = {
        {ElementFlag::UnderlineTag, 0x1},
        {ElementFlag::LastOfHeadingLevel, 0x2},
        {ElementFlag::AfterRule, 0x4},
        {ElementFlag::LastHeadingLine, 0x8},
        {ElementFlag::LongLeftStub, 0x10},
        {ElementFlag::Heading, 0x20},
        {ElementFlag::FirstBodyRow, 0x40},
        {ElementFlag::BoxStubTag, 0x80},
        {ElementFlag::Stub, 0x100},
        {ElementFlag::BoxEveryTag, 0x200},
        {ElementFlag::BoxFiguresTag, 0x400},
        {ElementFlag::LongLeftEnd, 0x800},
        {ElementFlag::LongLeftSpan, 0x1000},
        {ElementFlag::EmptyLineRow, 0x2000},
        {ElementFlag::SecondBodyRow, 0x4000},
        {ElementFlag::LongLeftRow, 0x8000},
        {ElementFlag::PictureOnAllPages, 0x8000},
    };
    // Two names share 0x8000, so the same stored bit answers to both LongLeftRow and
    // PictureOnAllPages.
    for (const auto& f : flags) EXPECT_EQ(toBits(f.flag), f.bits);
    // 0x680 is exactly BoxStubTag 0x80, BoxEveryTag 0x200 and BoxFiguresTag 0x400 together.
    EXPECT_EQ(toBits(kBoxTags), 0x680u);

    const struct {
        RowClass rowClass;
        std::uint32_t bits;
    } classes[] = {
        {RowClass::NoPercentages, 0x1},    {RowClass::PercentRow, 0x2},
        {RowClass::SomeData, 0x4},         {RowClass::FollowedByPercent, 0x8},
        {RowClass::PercentFollower, 0x10}, {RowClass::TotalsColumn, 0x20},
        {RowClass::BaseRow, 0x40},         {RowClass::BodyRow, 0x100},
        {RowClass::StubText, 0x200},       {RowClass::Reserved400, 0x400},
    };
    for (const auto& c : classes) EXPECT_EQ(toBits(c.rowClass), c.bits);
}

TEST(ElementFlags, OperatorsActOnBitsAndNumbersComeBackUnchanged) {
    ElementFlag f = ElementFlag::Heading | ElementFlag::Stub;
    EXPECT_TRUE(any(f & ElementFlag::Heading));
    EXPECT_FALSE(any(f & ElementFlag::AfterRule));
    // ~ gives every bit except Heading, so & with it removes Heading alone and leaves Stub.
    f &= ~ElementFlag::Heading;
    EXPECT_EQ(f, ElementFlag::Stub);
    f |= ElementFlag::LongLeftRow;
    // Stub 0x100 plus LongLeftRow 0x8000 gives 0x8100.
    EXPECT_EQ(toBits(f), 0x8100u);
    // Bits no name covers still travel through a stored form untouched.
    EXPECT_EQ(toBits(elementFlagsFrom(0xABCD)), 0xABCDu);
    // 0x345 is StubText, BodyRow, BaseRow, SomeData and NoPercentages together, and it comes back
    // as the same number.
    EXPECT_EQ(toBits(rowClassFrom(0x345)), 0x345u);
}

}  // namespace
