#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/Cp1252.h"
#include "platform/UserText.h"

using platform::UserText;

// The type is the check: user text is made from the program's words written
// as literals and from the named conversions, never from a std::string or a
// pointer whose bytes nobody named.
static_assert(std::is_convertible_v<const char (&)[5], UserText>);
static_assert(!std::is_convertible_v<std::string, UserText>);
static_assert(!std::is_constructible_v<UserText, std::string>);
static_assert(!std::is_convertible_v<const char*, UserText>);
static_assert(!std::is_constructible_v<UserText, const char*>);
static_assert(!std::is_constructible_v<UserText, char (&)[5]>);  // filled at run time

// Each way into user text with the letters that tell them apart: café and
// λόγος as UTF-8, and the byte 0xE9 that is é in a document and no UTF-8.
TEST(UserText, EachConversionGivesTheLettersItsKindMeans) {
    const std::string lambda = "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82";  // λόγος
    struct Case {
        const char* name;
        UserText made;
        std::string utf8;
    };
    const Case cases[] = {
        // A path keeps its bytes: the screen shows them as the file manager does.
        {"path café", UserText::path("/d/caf\xC3\xA9.tab"), "/d/caf\xC3\xA9.tab"},
        {"path λόγος", UserText::path("/d/" + lambda), "/d/" + lambda},
        {"path 0xE9", UserText::path("/d/caf\xE9.tab"), "/d/caf\xE9.tab"},
        {"typed", UserText::typed("1-3," + lambda), "1-3," + lambda},
        {"system", UserText::systemText("No such file"), "No such file"},
        {"number", UserText::number(-42), "-42"},
        // Document text is Windows-1252: 0xE9 is é.
        {"document 0xE9", platform::documentTextForUser("caf\xE9"), "caf\xC3\xA9"},
        {"document 0x80", platform::documentTextForUser("\x80"), "\xE2\x82\xAC"},
        // A stored name keeps what the document holds: é, and '?' for each
        // letter Windows-1252 lacks.
        {"stored 0xE9", platform::storedNameForUser("caf\xE9.tab"), "caf\xC3\xA9.tab"},
        {"stored λόγος", platform::storedNameForUser(platform::fileNameToText(lambda + ".tab")),
         "?????.tab"},
        {"literal", "Can't find file", "Can't find file"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made.utf8(), c.utf8) << c.name;
}

TEST(UserText, JoinsAndReplacesWithoutChangingTheBytes) {
    UserText said =
        "Can't open " + UserText::path("/d/caf\xE9") + ": " + UserText::systemText("denied") + ".";
    said += " Again?";
    EXPECT_EQ(said.utf8(), "Can't open /d/caf\xE9: denied. Again?");
    // ZTC names the user's file in place of the copy it read, every time.
    const UserText twice = UserText::path("/tmp/c/in then /tmp/c/in");
    EXPECT_EQ(twice.replaced("/tmp/c/in", UserText::path("<pipe>")).utf8(), "<pipe> then <pipe>");
    EXPECT_EQ(twice.replaced("", UserText::path("x")), twice);
    EXPECT_TRUE(UserText().empty());
}
