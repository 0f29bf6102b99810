// A TAB page past the page limit ends the reading: the pages before it stay
// and the user is told, once the load is over, which page could not be read
// and that the later pages are not shown. The program opens the file as a
// user does, through its real frame.

#include <gtest/gtest.h>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "tests/app/TestApp.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/document/TableView.h"

namespace {

// Two small tables, a third page of 2,500 lines, then a fourth table.
std::string fileWithALongThirdPage() {
    std::string out = tabPages(2) + "\f";
    out += "TABLE 3\r\nQ3. A long list\r\n\r\n                     Total\r\n";
    for (int i = 0; i < 2500; ++i) out += "Row " + std::to_string(i) + "                  1\r\n";
    return out + "\f" + tabPages(1);
}

class PageLimit : public AppTest {
protected:
    PrivateUserFolder user;
};

}  // namespace

TEST_F(PageLimit, ThePagesBeforeALongPageStayAndTheUserIsTold) {
    const std::string tab = folder.write("long.tab", fileWithALongThirdPage());
    app = std::make_unique<TestApp>();
    app->profilePath = folder.file("Tabvane5.INI");
    bool toldWhileLoading = false;
    prompter.onMessage = [&] { toldWhileLoading = toldWhileLoading || prompter.loading(); };
    const char* argv[] = {"Tabvane5", tab.c_str()};
    app->start(2, argv);
    settle();

    ASSERT_EQ(app->documents().size(), 1u);
    CTabvane32Doc& doc = *app->documents().front()->doc;
    EXPECT_EQ(doc.pageCount, 2);
    std::vector<std::string> messages;
    for (const auto& a : prompter.asked)
        if (a.kind == "message" && a.text.find("TABVANE.DFN") == std::string::npos)
            messages.push_back(a.text);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(),
              "Page 3 could not be read (the page has more than 2000 lines); the pages after it "
              "are not shown.");
    EXPECT_FALSE(toldWhileLoading);
    TableView* view = app->documents().front()->frames.front()->tableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageListSize(), 2);
}
