// Print Setup from the application's command: the prompter's dialog edits
// the one printer object, which the next job starts from.
#include <gtest/gtest.h>

#include "app/TabvaneApp.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/print/AppPrinter.h"
#include "windoc/PrinterSetup_qt.h"

TEST(PrintSetupCommand, EditsTheApplicationPrinter) {
    ScriptedPrompter prompter;
    setPrompter(&prompter);
    resetApplicationPrinter();
    {
        TabvaneApp app;
        prompter.printSetups.push_back([](PrinterSetup& s) {
            s.paperCode = 5;  // Legal
            s.orientation = 2;
            return true;
        });
        ASSERT_TRUE(routeCommand({&app.target}, cmd::FilePrintSetup));
        const PrinterSetup now = printerSetupOf(applicationPrinter());
        EXPECT_EQ(now.paperCode, 5);
        EXPECT_EQ(now.orientation, 2);
        // Cancel leaves it.
        ASSERT_TRUE(routeCommand({&app.target}, cmd::FilePrintSetup));
        EXPECT_EQ(printerSetupOf(applicationPrinter()), now);
        EXPECT_EQ(prompter.unexpected, 1);  // the second dialog had no answer: cancelled
    }
    resetApplicationPrinter();
    setPrompter(nullptr);
}
