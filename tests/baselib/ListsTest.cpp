/*
 * Tests the list containers. ResizeArray growth is checked, along with ArgcArgv text lists (find,
 * sort, quoted split and join, line files), ListArgv key-value pairs that move together, and lists
 * that own and delete their pointers next to one that only borrows. Filling a ListSink from an
 * index and the assertions that stop the program on a bad index are also checked. Empty texts are
 * stored as null items throughout and read back as "".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/File.h"
#include "baselib/PtrList.h"
#include "tests/common/TestFolder.h"

namespace {

// Reads through the ListData base, so the same helper serves ArgcArgv and ListArgv.
std::vector<std::string> items(const ListData& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.argc(); ++i) out.emplace_back(list.argv(i));
    return out;
}

ArgcArgv listOf(std::initializer_list<const char*> texts) {
    ArgcArgv l;
    for (const char* t : texts) l.add(t);
    return l;
}

// Counts live objects, so ownership mistakes show up as a wrong count.
struct Tracked {
    static int alive;
    Tracked() { ++alive; }
    virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;

}  // namespace

TEST(ResizeArray, StoreDoublesWhenCountPlusOneReachesCapacity) {
    ResizeArray a;
    for (int i = 0; i < 62; ++i) a.add(i);
    // After 62 adds, capacity is 63. The next add finds count + 1 = 63 equal to the capacity and
    // doubles it to 126.
    EXPECT_EQ(a.capacity(), 63);
    a.add(62);
    EXPECT_EQ(a.capacity(), 126);
    // Inserting -1 at the front shifts all 63 values up, and removing index 63 drops the value 62,
    // leaving -1, 0, ..., 61.
    a.insert(-1, 0);
    a.remove(63);
    ASSERT_EQ(a.argc(), 63);
    EXPECT_EQ(a.at(0), -1);
    EXPECT_EQ(a.at(62), 61);
    a.clear();
    EXPECT_EQ(a.argc(), 0);
    EXPECT_EQ(a.capacity(), 126);  // clearing keeps the store
}

TEST(ArgcArgv, FindReturnsIndexPlusOne) {
    ArgcArgv l = listOf({"a", "x", "x", "\xC9t\xE9"});
    struct Case {
        const char* text;
        int from;
        int expected;
    } cases[] = {{"x", 0, 2}, {"x", 2, 3}, {"a", 1, 0}, {nullptr, 0, 0},
                 {"x", 4, 0}, {"x", 9, 0}, {"b", 0, 0}};
    // find returns the match's index plus 1, or 0 for none. "x" from 0 matches index 1 and gives
    // 2, and from 2 it matches index 2 and gives 3. A null text or a start at or past the count
    // gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(l.find(c.text, c.from), c.expected) << (c.text ? c.text : "null") << c.from;
    EXPECT_EQ(l.find("X"), 0);
    // find compares case-sensitively, findNoCase does not, so only the second finds "x" for "X".
    EXPECT_EQ(l.findNoCase("X"), 2);
    EXPECT_EQ(l.findNoCase("\xE9T\xC9"), 4);  // Windows-1252 letters fold too
}

TEST(ArgcArgv, EmptyTextsAreNullItemsReadAsEmpty) {
    ArgcArgv l = listOf({"a", "", nullptr});
    ASSERT_EQ(l.argc(), 3);
    // The empty text is kept as a null item, and argv still returns "" for a null item.
    EXPECT_EQ(*l.itemAddress(1), 0);
    EXPECT_STREQ(l.argv(2), "");
    l.set("z", 1);
    l.remove(0);
    EXPECT_EQ(items(l), (std::vector<std::string>{"z", ""}));
}

TEST(ArgcArgv, SortComparesNullItemsAsEmpty) {
    ArgcArgv l = listOf({"keep", "b", nullptr, "B", "a"});
    // Sorting from index 1 leaves "keep" in place. The null item sorts as "", and byte order puts
    // "B" before "a".
    l.sort(1);
    EXPECT_EQ(items(l), (std::vector<std::string>{"keep", "", "B", "a", "b"}));
    l.sortNoCase(0);
    EXPECT_EQ(items(l)[0], "");
    EXPECT_EQ(items(l)[1], "a");
    EXPECT_EQ(items(l).back(), "keep");
}

TEST(ArgcArgv, SplitFields) {
    struct Case {
        const char* text;
        bool trim;
        std::vector<std::string> expected;
    } cases[] = {
        {"a,\"b,c\",,d", false, {"a", "b,c", "", "d"}},
        {"", false, {""}},
        {"a,", false, {"a", ""}},
        {"\"q\"tail,z", false, {"q", "tail", "z"}},
        {"\"say \"\"hi\"\"\"", false, {"say \"hi\""}},
        {"  a\t, b ", true, {"a", "b"}},
        {"  a , b ", false, {"  a ", " b "}},
        {"x\ny", false, {"x\r\ny"}},
        {"\"open", false, {"open"}},
    };
    // One list is reused for every case, so each split must replace the earlier fields rather than
    // append to them.
    ArgcArgv l;
    for (const auto& c : cases) {
        // split returns the number of fields. The cases show that a doubled quote inside quotes is
        // one quote, and that text after a closing quote starts a new field. An unclosed quote
        // takes the rest of the text, and a bare LF becomes CR LF.
        EXPECT_EQ(l.split(c.text, '"', ',', c.trim), static_cast<int>(c.expected.size())) << c.text;
        EXPECT_EQ(items(l), c.expected) << c.text;
    }
    l.split("a,,b", '"', ',', false);
    EXPECT_EQ(*l.itemAddress(1), 0);  // an empty field is a null item
}

TEST(ArgcArgv, JoinQuotesOnlyWhatNeedsIt) {
    ArgcArgv l = listOf({"a", "b,c", "say \"hi\"", nullptr, "x\ry"});
    // Only fields that hold the separator, a quote or a CR are quoted, and quotes are doubled. The
    // null item gives an empty field, and the CR is dropped from "x\ry". join(3) starts at index
    // 3, and a start equal to the count gives "".
    EXPECT_EQ(l.join(0, '"', ','), "a,\"b,c\",\"say \"\"hi\"\"\",,\"xy\"");
    EXPECT_EQ(l.join(3, '"', ','), ",\"xy\"");
    EXPECT_EQ(l.join(5, '"', ','), "");
    ArgcArgv back;
    // Splitting the ';'-joined text gives back the original texts, except that the CR is gone and
    // the null item becomes "".
    back.split(l.join(0, '"', ';').c_str(), '"', ';', false);
    EXPECT_EQ(items(back), (std::vector<std::string>{"a", "b,c", "say \"hi\"", "", "xy"}));
}

TEST(ArgcArgv, LoadAndSaveRoundTrip) {
    TestFolder tmp;
    ArgcArgv l;
    // load returns 1 on success. Only CR LF ends a line, so the bare LF stays inside "three", and
    // the last line needs no line end. save writes CR LF after every line.
    EXPECT_EQ(l.load(tmp.write("in", "one\r\n\r\nthree\nstill three\r\nlast")), 1);
    EXPECT_EQ(items(l), (std::vector<std::string>{"one", "", "three\nstill three", "last"}));
    EXPECT_EQ(l.save(tmp.file("out")), 1);
    EXPECT_EQ(tmp.read("out"), "one\r\n\r\nthree\nstill three\r\nlast\r\n");

    // A failed load returns 0 and also empties the list, and a null path returns 0.
    EXPECT_EQ(l.load(tmp.file("missing")), 0);
    EXPECT_EQ(l.argc(), 0);
    EXPECT_EQ(l.load(nullptr), 0);
    EXPECT_EQ(l.save(nullptr), 0);
}

TEST(ArgcArgv, SaveFailsWhenTheFileCannotBeWritten) {
    ArgcArgv l = listOf({"some", "lines"});
    EXPECT_EQ(l.save("/dev/full"), 0);
    TestFolder tmp;
    EXPECT_EQ(l.save(tmp.file("no/such/folder/list.txt")), 0);

    ArgcArgv big;
    // 2000 lines of 18 bytes plus CR LF make 40000 bytes, far past the 5000 allowed before writes
    // fail, so the failure lands mid-file.
    for (int i = 0; i < 2000; ++i) big.add("a line of the list");
    File::failWritesAfter(5000);
    int rc = big.save(tmp.file("half"));
    File::failWritesAfter(-1);
    EXPECT_EQ(rc, 0);
}

TEST(DualArgv, PairsKeepKeyBeforeValueAndMoveTogether) {
    ListArgv<int> l;
    // The arguments are key, index, value. The slots at itemAddress(i) hold the key pointer and
    // then the value, which is why [0] is read as text and [1] as the value.
    l.insert("m", 0, 2);
    l.insert("z", 1, 3);  // at argc: appended
    l.insert("a", 0, 1);  // at 0: first
    ASSERT_EQ(l.argc(), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(l.itemAddress(0)[0]), "a");
    EXPECT_EQ(l.itemAddress(0)[1], 1);
    // After sort the keys are a, m, z. "b" is appended, and sortNoCase(2) orders only z and b, so
    // the values 3 and 9 move with their keys.
    l.sort();
    l.add("b", 9);
    l.sortNoCase(2);
    EXPECT_EQ(items(l), (std::vector<std::string>{"a", "m", "b", "z"}));
    EXPECT_EQ(l.value(2), 9);
    EXPECT_EQ(l.value(3), 3);
    l.set("B", 2);
    l.remove(0);
    EXPECT_EQ(items(l), (std::vector<std::string>{"m", "B", "z"}));
    // set replaced the key at index 2, and after removing index 0 "B" sits at index 1, so find
    // reports 1 + 1 = 2.
    EXPECT_EQ(l.find("B"), 2);
}

TEST(OwningLists, DeleteWhatTheyOwnAndOnlyThat) {
    Tracked::alive = 0;
    {
        Argv<Tracked> owned;
        owned.add("one", new Tracked);
        owned.add("two", new Tracked);
        owned.add("none", nullptr);
        owned.add("three", new Tracked);
        // remove and clear delete the owned object, a null value is accepted, and the destructor
        // deletes "four".
        owned.remove(0);
        EXPECT_EQ(Tracked::alive, 2);
        owned.clear();
        EXPECT_EQ(Tracked::alive, 0);
        owned.add("four", new Tracked);
    }
    EXPECT_EQ(Tracked::alive, 0);

    // kept lives to the end of the test, which is why one object is still alive at the end. The
    // borrowing PtrList removes it without deleting it.
    Tracked kept;
    {
        PtrDelList<Tracked> del;
        del.add(new Tracked);
        del.add(nullptr);
        del.add(new Tracked);
        del.remove(1);
        del.remove(0);
        EXPECT_EQ(Tracked::alive, 2);
        del.add(nullptr);
        del.add(new Tracked);
        PtrList<Tracked> borrow;
        borrow.add(&kept);
        borrow.remove(0);
        EXPECT_EQ(borrow.argc(), 0);
    }
    EXPECT_EQ(Tracked::alive, 1);
}

TEST(ArgcArgv, FillsAListControlFromAnIndex) {
    struct Recorder : ListSink {
        std::vector<std::string> got;
        void resetContent() override { got.assign(1, "<reset>"); }
        void addString(const char* t) override { got.emplace_back(t); }
    } box;
    ArgcArgv l = listOf({"a", "b", "c"});
    // The sink is reset first, then the texts from index 1 on are added, while the call returns 3.
    EXPECT_EQ(l.fillComboBox(box, 1), 3);
    EXPECT_EQ(box.got, (std::vector<std::string>{"<reset>", "b", "c"}));
}

TEST(ListsDeathTest, OutOfRangeIndexStopsWithTheCondition) {
    // The threadsafe style runs each death statement in a fresh process. The expected messages are
    // the asserted conditions, with parentheses escaped for the regex.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ArgcArgv l = listOf({"a"});
    EXPECT_DEATH(l.remove(1), "i >= 0 && i < store.argc\\(\\)");
    ListArgv<int> pairs;
    EXPECT_DEATH(pairs.insert("k", 1, 0), "i <= argc\\(\\)");
}
