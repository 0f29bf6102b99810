/*
 * Checks how FieldTable parses a field description, one "name: type" line for each field, into
 * typed fields laid out in a record, and how DisplayTable names rows. describe turns a table into
 * one comparable line. Each case gives the text, loadText's return (0 success, 1 error), the
 * fields kept and recordSize. After an error, the fields parsed before the bad line stay in the
 * table.
 */
#include <gtest/gtest.h>

#include <string>

#include "windoc/FieldTable.h"

namespace {

// "name@offset/width" for each field, with ":bit+mask" for bit fields,
// "{name=value,...}" for the constants of enumerations and "!" for hidden ones.
std::string describe(const FieldTable& t) {
    std::string out;
    for (int i = 0; i < t.argc(); ++i) {
        const BaseField* f = t.field(i);
        if (!out.empty()) out += ' ';
        out += std::string(t.argv(i)) + "@" + std::to_string(f->offset) + "/" +
               std::to_string(f->width);
        // Only members of a bit group have a mask; their bitOffset counts from bit 0 of the
        // group's word.
        if (f->mask) out += ":" + std::to_string(f->bitOffset) + "+" + std::to_string(f->mask);
        if (auto* e = dynamic_cast<const EnumField*>(f)) {
            std::string list;
            for (const auto& [name, value] : e->constants)
                list += (list.empty() ? "" : ",") + name + "=" + std::to_string(value);
            out += "{" + list + "}";
        }
        if (!f->visible) out += "!";
    }
    return out;
}

// A bit group closes when it reaches 8 or 16 bits or when a field outside it follows. It then
// moves the offset on by the fewest of 1, 2 or 4 bytes that hold its bits: 4+4 bits take 1, 12
// take 2, 20 take 4. A 32-bit member or a group past 32 bits is an error.
TEST(FieldDescription, GrammarAndLayout) {
    // int takes 4 bytes, string[n] n bytes and a plain enum 4. enum[8] and enum[16] take 1 and 2
    // bytes; other enum widths join a bit group sharing a 4-byte word at the group's offset.
    struct Case {
        const char* what;
        const char* text;
        int result;
        const char* fields;
        // The end of the last field, where a bit field counts its whole word: c@1/4 gives 5.
        std::size_t recordSize;
    } cases[] = {
        {"contents fields",
         "// The display fields.\r\nPage: int\r\nTable: string[32]\r\nTitle: string[5120]\r\n"
         "\"Base Description\": string[5120]\r\nBase: string[32]\r\n// End of file.",
         0, "Page@0/4 Table@4/32 Title@36/5120 Base Description@5156/5120 Base@10276/32", 10308},
        {"two nibbles share a word, int after the group",
         "a: enum[4] {\n x\n}\nb: enum[4] {\n y\n}\nc: int\n", 0,
         "a@0/4:0+15{x=0} b@0/4:4+15{y=0} c@1/4", 5},
        {"8 bits close the group", "a: enum[3] {\n}\nb: enum[5] {\n}\nd: enum[2] {\n}\n", 0,
         "a@0/4:0+7{} b@0/4:3+31{} d@1/4:0+3{}", 5},
        {"16 bits close the group", "a: enum[10] {\n}\nb: enum[6] {\n}\nc: enum[3] {\n}\n", 0,
         "a@0/4:0+1023{} b@0/4:10+63{} c@2/4:0+7{}", 6},
        {"a 12-bit group closes with two bytes", "a: enum[12] {\n}\nb: int\n", 0,
         "a@0/4:0+4095{} b@2/4", 6},
        {"a 20-bit group closes with its word", "a: enum[20] {\n}\nb: int\n", 0,
         "a@0/4:0+1048575{} b@4/4", 8},
        {"whole-byte enum and plain enum", "a: enum[8] {\n}\nb: enum {\n}\nc: enum[ 16 ] {\n}\n", 0,
         "a@0/1{} b@1/4{} c@5/2{}", 7},
        {"a 32-bit group member is rejected", "a: enum[4] {\n}\nb: enum[32] {\n}\n", 1,
         "a@0/4:0+15{}", 4},
        {"a group over 32 bits is rejected", "a: enum[20] {\n}\nb: enum[20] {\n}\n", 1,
         "a@0/4:0+1048575{}", 4},
        {"semicolon in column 0 ends with success", "a: int\n;\nthis is not read\n", 0, "a@0/4", 4},
        {"star in column 0 ends with success", "a: int\n* end\n%%%\n", 0, "a@0/4", 4},
        {"indented semicolon is an error", "a: int\n ;\nb: int\n", 1, "a@0/4", 4},
        {"skip takes its room", "<skip>: string[10]\nb: int\n<SKIP>: int\n", 0, "b@10/4", 18},
        {"HIDE prefixes hide, other words are ignored",
         "a: int hid\nb: int HIDE // c\nc: int visible\nd: int h\n", 0,
         "a@0/4! b@4/4! c@8/4 d@12/4!", 16},
        {"keyword after the closing brace", "e: enum {\n A\n} hide // done\nf: int\n", 0,
         "e@0/4{A=0}! f@4/4", 8},
        {"junk brace line is skipped", "e: enum {\n A\n} = 3\n B\n}\nf: int\n", 0,
         "e@0/4{A=0,B=1} f@4/4", 8},
        {"constant values, quoted names and X = giving 0",
         "e: enum {\n A\n \"B b\" = 5 // five\n C\n D =\n E\n // note\n}\n", 0,
         "e@0/4{A=0,B b=5,C=6,D=0,E=1}", 4},
        {"blank and comment lines are ignored", "\n   \t\n  // note\n_x>: int\n", 0, "_x>@0/4", 4},
        {"no name", "1a: int\n", 1, "", 0},
        {"no colon", "a int\n", 1, "", 0},
        {"unknown type", "a: float\n", 1, "", 0},
        {"type not starting with a letter", "a: 1int\n", 1, "", 0},
        {"string without bracket", "a: string 10\n", 1, "", 0},
        {"string of size 0", "a: string[0]\n", 1, "", 0},
        {"enum width 33", "a: enum[33] {\n}\n", 1, "", 0},
        {"enum without brace", "a: enum[3]\n", 1, "", 0},
        {"two words after the type", "a: int extra words\n", 1, "", 0},
        {"junk after the type", "a: int = 5\n", 1, "", 0},
        {"constant with a sign", "e: enum {\n X = -1\n}\n", 1, "", 0},
        {"empty line inside the block", "e: enum {\n A\n\n}\n", 1, "", 0},
        {"end of file inside the block", "e: enum {\n A\n", 1, "", 0},
        {"bad constant name", "e: enum {\n $\n}\n", 1, "", 0},
        {"unclosed quoted name", "\"abc: int\n", 1, "", 0},
    };
    // Only column-0 ";" or "*" ends the text successfully; an indented one is an error. "<skip>"
    // in any case reserves room without a field, any prefix of HIDE in any case hides, another
    // single word is ignored, and two words are an error. Enum constants count on from the last
    // value, "X =" gives 0 and a sign is an error.
    for (const Case& c : cases) {
        FieldTable t;
        EXPECT_EQ(t.loadText(c.text), c.result) << c.what;
        EXPECT_EQ(describe(t), c.fields) << c.what;
        EXPECT_EQ(t.recordSize(), c.recordSize) << c.what;
    }
}

TEST(FieldDescription, LastValueIsTheValueOfTheLastConstant) {
    FieldTable t;
    ASSERT_EQ(t.loadText("e: enum {\n A = 7\n B = 2\n}\nf: enum {\n}\n"), 0);
    // lastValue is the last constant's value, 2 here although A is larger; an enum with no
    // constants gives -1.
    EXPECT_EQ(dynamic_cast<EnumField*>(t.field(0))->lastValue, 2);
    EXPECT_EQ(dynamic_cast<EnumField*>(t.field(1))->lastValue, -1);
}

TEST(FieldDescription, FieldPastTheConsumersRecordIsAnError) {
    FieldTable t;
    // The second argument is the consumer's record size: c would end at 16, past 12, so loading
    // stops with a and b.
    EXPECT_EQ(t.loadText("a: int\nb: string[8]\nc: int\n", 12), 1);
    EXPECT_EQ(describe(t), "a@0/4 b@4/8");
    FieldTable bits;
    // The 3-bit b needs its 4-byte word at offset 4, ending at 8, past 7, so only a stays.
    EXPECT_EQ(bits.loadText("a: int\nb: enum[3] {\n}\n", 7), 1);
    EXPECT_EQ(bits.argc(), 1);
}

TEST(DisplayTable, RowsNameRecordsByTheUpperBitsOfTheirValue) {
    DisplayTable d;
    // A value's bits above 8 give the record index: (7 << 8) | 1 gives 7. A null name reads back
    // as "".
    d.add(nullptr, (0 << 8) | 1);
    d.add(nullptr, (7 << 8) | 1);
    EXPECT_EQ(d.argc(), 2);
    EXPECT_STREQ(d.argv(0), "");
    EXPECT_EQ(d.recordIndex(1), 7);
    EXPECT_EQ(d.value(1), (7 << 8) | 1);
    EXPECT_EQ(d.first, 1);
    EXPECT_EQ(d.second, 0);
    // recordIndex asserts its index is inside the table, and 2 is one past the two rows.
    EXPECT_DEATH(d.recordIndex(2), "i >= 0 && i < argc()");
}

}  // namespace
