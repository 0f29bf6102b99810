/*
 * Checks the document field types on small byte buffers: the registry of type names, how int,
 * string and enum fields store a value, show it as text and turn it into a sort key, how bit
 * fields touch only their masked bits, and what editing information each field reports.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "windoc/BaseField.h"

namespace {

// Builds an enum field of the given width, passing setConstants the last constant's value, or -1
// when there is none.
std::unique_ptr<EnumField> enumField(EnumConstants constants, int width = 4) {
    auto f = std::make_unique<EnumField>();
    f->width = width;
    const int last = constants.empty() ? -1 : constants.back().second;
    f->setConstants(std::move(constants), last);
    return f;
}

// The registry lists enum, string and int in that order. findFieldType matches case-sensitively,
// so "Int" fails, and returns a new field at offset 0 that is visible.
TEST(FieldTypes, RegistryReadsEnumStringIntAndMakesFreshFields) {
    FieldType* t = fieldTypeList();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "enum");
    EXPECT_STREQ(t->next->name, "string");
    EXPECT_STREQ(t->next->next->name, "int");
    EXPECT_EQ(t->next->size, 0);

    auto f = findFieldType("int");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(dynamic_cast<IntField*>(f.get()), nullptr);
    EXPECT_EQ(f->offset, 0);
    EXPECT_EQ(f->visible, 1);
    EXPECT_NE(dynamic_cast<EnumField*>(findFieldType("enum").get()), nullptr);
    EXPECT_EQ(findFieldType("Int"), nullptr);
    EXPECT_EQ(findFieldType("float"), nullptr);
}

TEST(Fields, SortKeysAndDisplayTexts) {
    unsigned char record[16] = {};
    IntField i;
    i.width = 4;
    StringField s;
    s.width = 16;
    auto abc = enumField({{"A", 0}, {"B", 1}, {"C", 2}});
    auto sparse = enumField({{"X", 5}, {"Y", 9}});   // 2 constants: only 0 and 1 are looked up
    auto shifted = enumField({{"X", 1}, {"Y", 5}});  // value 1 is below the count

    // An int key is '0' and eight hex digits (10 gives "00000000a"), and the descending key
    // complements them (0xFFFFFFFF - 10 = 0xfffffff5). Numeric text and unnamed enum values get 19
    // integer and 10 fraction digits.
    struct Case {
        const char* what;
        const BaseField* field;
        int value;           // for int and enum fields
        const char* stored;  // for string fields
        const char* text;
        const char* key;
        const char* descendingKey;  // null: not checked
    } cases[] = {
        {"int 10", &i, 10, nullptr, "10", "00000000a", "0fffffff5"},
        {"int -1", &i, -1, nullptr, "-1", "0ffffffff", "000000000"},
        {"string number", &s, 0, "12.5", "12.5", "0000000000000000012.5000000000", nullptr},
        {"string zero", &s, 0, "0", "0", "0", nullptr},
        {"string text", &s, 0, "abc", "abc", "ABC", nullptr},
        {"accented text folds too", &s, 0, "caf\xE9", "caf\xE9", "CAF\xC9", nullptr},
        {"string empty", &s, 0, "", " ", " ", nullptr},
        {"enum named", abc.get(), 1, nullptr, "B", "B", nullptr},
        {"enum past count", abc.get(), 3, nullptr, "3", "0000000000000000003.0000000000", nullptr},
        {"enum sparse 9", sparse.get(), 9, nullptr, "9", "0000000000000000009.0000000000", nullptr},
        {"enum sparse 1", sparse.get(), 1, nullptr, "1", "0000000000000000001.0000000000", nullptr},
        {"enum below count", shifted.get(), 1, nullptr, "X", "X", nullptr},
        {"enum zero unnamed", shifted.get(), 0, nullptr, "0", "0", nullptr},
    };
    // Zeroing the record keeps a longer earlier string from trailing a shorter one.
    for (const Case& c : cases) {
        std::memset(record, 0, sizeof record);
        if (c.stored)
            std::strcpy(reinterpret_cast<char*>(record), c.stored);
        else
            c.field->setIntValue(c.value, record);
        EXPECT_EQ(c.field->displayText(record), c.text) << c.what;
        EXPECT_EQ(c.field->sortKey(record, false), c.key) << c.what;
        if (c.descendingKey) {
            EXPECT_EQ(c.field->sortKey(record, true), c.descendingKey) << c.what;
        }
    }

    // Descending text keys are the bytewise complement.
    std::strcpy(reinterpret_cast<char*>(record), "ab");
    EXPECT_EQ(s.sortKey(record, true),
              std::string({static_cast<char>(~'A'), static_cast<char>(~'B')}));
    // An enum value is named only when it is below the constant count and a constant has it.
    // Sparse's X is 5, which is not below its count of 2, so 5 shows as a number.
    EXPECT_EQ(abc->valueText(2), "C");
    EXPECT_EQ(sparse->valueText(5), "5");
}

// text() stops after width bytes or at a NUL, and an all-NUL field reads as one space.
TEST(Fields, StringFieldsStopAtWidthOrNul) {
    unsigned char record[8] = {'a', 'b', 'c', 'd', 'e', 0, 0, 0};
    StringField s;
    s.offset = 0;
    s.width = 4;
    EXPECT_EQ(s.text(record), "abcd");
    s.offset = 5;
    s.width = 3;
    EXPECT_EQ(s.text(record), " ");

    // fromText pads with NULs and leaves no terminator when the text fills it.
    s.offset = 1;
    s.width = 3;
    // Only width bytes are written: "xyz" replaces "bcd" and the 'e' after the field is untouched.
    s.fromText("xyz!", record);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 5), "axyze");
    s.fromText("q", record);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 5), std::string("aq\0\0e", 5));
    EXPECT_EQ(s.intValue(record), 0);
}

// With every byte 0xFF, set(2) on shift 4, mask 7 clears bits 4-6 and writes 2 << 4, so the low
// byte 0xFF becomes 0xAF. The check on the whole word assumes a little-endian host.
TEST(Fields, BitFieldsReadAndWriteTheirBitsOnly) {
    unsigned char record[4];
    std::memset(record, 0xFF, sizeof record);
    EnumField e;
    e.width = 4;
    e.setBitField(4, 0x7);
    EXPECT_EQ(e.get(record), 7u);
    e.set(record, 2);
    std::uint32_t word = 0;
    std::memcpy(&word, record, 4);
    EXPECT_EQ(word, 0xFFFFFFAFu);
    EXPECT_EQ(e.intValue(record), 2);
}

TEST(Fields, EnumFromTextAndEditInfo) {
    unsigned char record[4] = {};
    auto e = enumField({{"beta", 0}, {"Alpha", 1}, {"gamma", 2}});
    struct {
        const char* text;
        int value;
    } cases[] = {{"gamma", 2}, {"7x", 7}, {"delta", -1}, {"-3", -1}, {"", -1}};
    for (auto& c : cases) {
        // Names and leading digits are taken ("7x" gives 7); unknown names, negatives and empty
        // text store -1.
        e->fromText(c.text, record);
        EXPECT_EQ(e->intValue(record), c.value) << c.text;
    }

    FieldEditInfo info;
    // maximum is the highest constant value, and the choices come in name order, so "Alpha" (value
    // 1) is first.
    e->editInfo(info);
    EXPECT_EQ(info.kind, FieldEditInfo::Choice);
    EXPECT_EQ(info.maximum, 2u);
    ASSERT_EQ(info.choices.size(), 3u);
    EXPECT_EQ(info.choices[0].first, "Alpha");
    EXPECT_EQ(info.choices[2].first, "gamma");

    IntField flag;
    flag.width = 4;
    flag.setBitField(0, 1);
    // The reused info must lose the enum's choices, and a one-bit mask gives on/off. A wider mask
    // gives a number up to the mask, and without a bit field the maximum is 2^(8*width) - 1.
    flag.editInfo(info);
    EXPECT_EQ(info.kind, FieldEditInfo::OnOff);
    EXPECT_TRUE(info.choices.empty());
    IntField wide;
    wide.setBitField(3, 0x1F);
    wide.editInfo(info);
    EXPECT_EQ(info.kind, FieldEditInfo::Number);
    EXPECT_EQ(info.maximum, 31u);
    IntField whole;
    whole.width = 2;
    whole.editInfo(info);
    EXPECT_EQ(info.maximum, 65535u);
    whole.width = 4;
    whole.editInfo(info);
    EXPECT_EQ(info.maximum, 0xFFFFFFFFu);
}

}  // namespace
