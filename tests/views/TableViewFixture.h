#pragma once
// A table view on a document of its own, offscreen at 800 x 600, with a
// scripted prompter, a main window that writes down what the view tells it
// and a profile in a scratch folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/Profile.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/document/TableView.h"

using testsupport::readSample;

inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct TableViewFixture : ::testing::Test {
    TableViewFixture() {
        platform::setProfile(std::make_unique<platform::Profile>(folder.file("Tabvane5.INI")));
        TableView::setAutoFreeze(0);
        startupSettings().printPreview = 0;
        startupSettings().defaultScale = 1000;
        setPrompter(&prompter);
        setMainFrameUi(&ui);
    }
    ~TableViewFixture() override {
        view.reset();
        doc.reset();
        setMainFrameUi(nullptr);
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }

    // A TAB file of the demo sample's three pages, `copies` times over.
    std::string tabFile(int copies, const char* name = "t.tab") {
        const std::string demo = readSample("demo.tab");
        std::string text;
        for (int i = 0; i < copies; ++i) text += (i ? "\f" : "") + demo;
        return folder.write(name, text);
    }

    // Opens path in a new document with the view already showing it.
    void open(const std::string& path) {
        doc = std::make_unique<CTabvane32Doc>();
        view = std::make_unique<TableView>(*doc);
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(doc->OnOpenDocument(path));
        doc->SetPathName(path);
        view->layoutView();
        settle();
    }

    QImage grab() { return view->grab().toImage(); }
    void keep(const QImage& image, const char* name) {
        const QString path = artefactPath(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(view.get(), k, mods);
        settle();
    }
    ZunaCellArray* firstGrid() {
        ZunaPage* p = view->shownPage();
        for (ZunaList* e = p ? p->items() : nullptr; e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) return static_cast<ZunaCellArray*>(e);
        return nullptr;
    }
    // The window position of a grid cell's centre.
    QPoint cellCentre(ZunaCellArray* g, int r, int c) {
        platform::Rect d;
        const platform::Point origin{g->rect.left, g->rect.top};
        g->cell(r, c)->deviceRect(view.get(), d, &origin);
        return QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2);
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    FakeMainFrameUi ui;
    std::unique_ptr<CTabvane32Doc> doc;
    std::unique_ptr<TableView> view;
};
