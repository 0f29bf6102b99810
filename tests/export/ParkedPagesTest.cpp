// A document whose pages are parked as they load is the document loaded
// whole: the same pages element by element, the same bytes from every
// export and from a save; walks over every page leave it parked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "baselib/PrinterFontList.h"
#include "engine/AnnotationCommands.h"
#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/DocumentParking.h"
#include "engine/PictureCommands.h"
#include "engine/StyleChanges.h"
#include "engine/TabLoader.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaSymbol.h"
#include "export/ExportPageList.h"
#include "export/RunExport.h"
#include "export/TableDocumentExport.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "tests/common/TestFolder.h"
#include "tests/engine/DocFileFixture.h"

namespace {

const char* const kSamples[] = {
    "samples/SAMPLE.TAB",
    "samples/brands.tab",
    "samples/demo.tab",
    "tests/export/data/cars.tab",
    "tests/engine/data/loader/survey.tab",
    "tests/engine/data/stubmarker.tab",
    "tests/engine/data/baserows.tab",
    "tests/engine/data/multilevel.tab",
};

std::unique_ptr<CTabvane32Doc> load(const std::string& file, bool park) {
    auto doc = std::make_unique<CTabvane32Doc>("*");
    doc->parkPages = park;
    const TabLoadStatus status =
        loadTabFile(*doc, std::string(TABVANE_SOURCE_DIR) + "/" + file, false, 0);
    EXPECT_EQ(status.result, TabLoadResult::Loaded) << file;
    return doc;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file an export made, by name, and the folder emptied for the next.
// The times an RTF file records (to the minute) are left out.
std::map<std::string, std::string> takeFiles(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::string bytes = readBytes(e.path());
        static const std::regex times(R"(\\yr\d+\\mo\d+\\dy\d+\\hr\d+\\min\d+)");
        bytes = std::regex_replace(bytes, times, "");
        out[std::filesystem::relative(e.path(), folder).string()] = std::move(bytes);
    }
    std::filesystem::remove_all(folder);
    return out;
}

void writeEverything(CTabvane32Doc& doc, const std::string& folder) {
    std::filesystem::create_directories(folder);
    {
        TableDocumentExport source(doc);
        ExportPageList pages;
        for (int n = 1; n <= doc.pageListSize(); ++n) pages.addPage(n);
        const struct {
            int format;
            const char* name;
        } exports[] = {{EF_CSV, "plain.csv"},
                       {EF_SMART_CSV, "smart.csv"},
                       {EF_HTML, "pages.htm"},
                       {EF_RTF, "all.rtf"},
                       {EF_VANTEL, "tool.CSV"}};
        for (const auto& e : exports)
            EXPECT_TRUE(runExport(source, e.format, pages, folder + "/" + e.name, 0).ok) << e.name;
    }
    EXPECT_EQ(writeDocument(doc, folder + "/doc.ztv", 1), DocumentWritten);
    doc.writeContentsCsv(folder + "/contents.csv", folder + "/doc.tab");
}

// Documents intern their own styles and faces: they compare by name.
std::string styleName(const ZunaSymbol* s) {
    return s ? std::string(s->name ? s->name : "") : "(none)";
}

void expectSameFormat(const CellFormat& a, const CellFormat& b, const std::string& where) {
    EXPECT_STREQ(a.font.faceName(), b.font.faceName()) << where;
    CellFormat fa = a, fb = b;
    fa.font.face = fb.font.face = nullptr;
    EXPECT_EQ(fa, fb) << where;
}

void expectSameElement(const ZunaList& a, const ZunaList& b, const std::string& where) {
    EXPECT_EQ(a.type, b.type) << where;
    EXPECT_EQ(a.rect, b.rect) << where;
    EXPECT_EQ(styleName(a.style), styleName(b.style)) << where;
    expectSameFormat(a.format(), b.format(), where);
    EXPECT_EQ(a.hasText(), b.hasText()) << where;
    EXPECT_STREQ(a.textOrEmpty(), b.textOrEmpty()) << where;
    EXPECT_EQ(toBits(a.flags()), toBits(b.flags())) << where;
    EXPECT_EQ(toBits(a.rowClass()), toBits(b.rowClass())) << where;
    auto* ca = dynamic_cast<const ZunaCell*>(&a);
    auto* cb = dynamic_cast<const ZunaCell*>(&b);
    ASSERT_EQ(ca == nullptr, cb == nullptr) << where;
    if (!ca) return;
    EXPECT_EQ(ca->indentWord, cb->indentWord) << where;
    EXPECT_EQ(ca->row, cb->row) << where;
    EXPECT_EQ(ca->column, cb->column) << where;
    EXPECT_EQ(ca->nmarks(), cb->nmarks()) << where;
    if (ca->nmarks() > 0) {
        EXPECT_EQ(ca->marks(), cb->marks()) << where;
    }
}

// Two pages element by element: grids cell by cell, and the links between
// elements by their places in the list.
void expectSamePage(const ZunaPage& a, const ZunaPage& b, const std::string& where) {
    EXPECT_EQ(a.rect, b.rect) << where;
    expectSameFormat(a.format(), b.format(), where);
    EXPECT_EQ(a.baseRow, b.baseRow) << where;
    EXPECT_EQ(a.shrinkStopped, b.shrinkStopped) << where;
    auto placeOf = [](const ZunaPage& p, const ZunaList* e) {
        int i = 0;
        for (const ZunaList* x = p.items(); x; x = x->next(), ++i)
            if (x == e) return i;
        return e ? -2 : -1;
    };
    EXPECT_EQ(placeOf(a, a.pictures()), placeOf(b, b.pictures())) << where;
    const ZunaList* ea = a.items();
    const ZunaList* eb = b.items();
    for (int i = 0; ea || eb; ++i, ea = ea->next(), eb = eb->next()) {
        const std::string at = where + " element " + std::to_string(i);
        ASSERT_TRUE(ea && eb) << at << ": the lists differ in length";
        expectSameElement(*ea, *eb, at);
        EXPECT_EQ(placeOf(a, ea->link()), placeOf(b, eb->link())) << at;
        auto* ga = dynamic_cast<const ZunaCellArray*>(ea);
        auto* gb = dynamic_cast<const ZunaCellArray*>(eb);
        if (!ga || !gb) continue;
        ASSERT_EQ(ga->rows(), gb->rows()) << at;
        ASSERT_EQ(ga->columns(), gb->columns()) << at;
        for (int r = 0; r < ga->rows(); ++r)
            for (int c = 0; c < ga->columns(); ++c)
                expectSameElement(*ga->cell(r, c), *gb->cell(r, c),
                                  at + " cell " + std::to_string(r) + "," + std::to_string(c));
    }
}

// Reading a document rewrites the contents pane's columns in the user
// folder: each test has a folder of its own, so that tests running side by
// side do not read the columns another is writing.
class ParkedPages : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { platform::makeTempFolder(); }
    void TearDown() override { platform::removeTempFolder(); }
    docfiles_test::PrivateUserFolder user;
};

TEST_P(ParkedPages, ExportsSaveAndPagesMatchTheWholeDocument) {
    auto whole = load(GetParam(), false);
    auto parked = load(GetParam(), true);
    ASSERT_EQ(whole->pageListSize(), parked->pageListSize());
    for (int i = 0; i < parked->pageListSize(); ++i)
        EXPECT_TRUE(parked->pageAt(i)->parked()) << "page " << i;

    TestFolder folder;
    // The same folder for both: the RTF export names its author after it.
    writeEverything(*whole, folder.file("out"));
    const auto a = takeFiles(folder.file("out"));
    writeEverything(*parked, folder.file("out"));
    const auto b = takeFiles(folder.file("out"));
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        if (bytes == it->second) continue;
        std::size_t at = 0;
        while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
        const std::size_t from = at > 80 ? at - 80 : 0;
        ADD_FAILURE() << name << " differs at byte " << at << ":\n"
                      << bytes.substr(from, 160) << "\n---\n"
                      << it->second.substr(from, 160);
    }
    // The walks brought pages back only for their visits.
    for (int i = 0; i < parked->pageListSize(); ++i)
        EXPECT_TRUE(parked->pageAt(i)->parked()) << "page " << i << " after the exports";

    for (int i = 0; i < parked->pageListSize(); ++i)
        expectSamePage(*whole->pageAt(i), *parked->pageAt(i), "page " + std::to_string(i));
}

// A .ztv document held parked, as the windowed program holds it, is the
// document read whole: the same pages, the same bytes from every export and
// a save.
void expectParkedReadMatchesWholeRead(const std::string& ztv) {
    auto read = [&](bool park) {
        auto doc = std::make_unique<CTabvane32Doc>("*");
        doc->parkPages = park;
        platform::UserText error;
        EXPECT_TRUE(readDocument(*doc, ztv, nullptr, 0, &error))
            << (park ? "parked: " : "") << error.utf8();
        return doc;
    };
    auto whole = read(false);
    auto parked = read(true);
    ASSERT_EQ(whole->pageListSize(), parked->pageListSize());
    ASSERT_EQ(whole->hasAttachments, parked->hasAttachments);
    for (int i = 0; i < parked->pageListSize(); ++i)
        EXPECT_TRUE(parked->pageAt(i)->parked()) << "page " << i;
    EXPECT_EQ(whole->contents.argc(), parked->contents.argc());

    TestFolder folder;
    writeEverything(*whole, folder.file("out"));
    const auto a = takeFiles(folder.file("out"));
    writeEverything(*parked, folder.file("out"));
    EXPECT_EQ(a, takeFiles(folder.file("out")));
    for (int i = 0; i < parked->pageListSize(); ++i) {
        EXPECT_TRUE(parked->pageAt(i)->parked()) << "page " << i << " after the exports";
        expectSamePage(*whole->pageAt(i), *parked->pageAt(i), "page " + std::to_string(i));
    }
}

TEST_P(ParkedPages, ADocumentFileReadParkedMatchesItReadWhole) {
    TestFolder folder;
    const std::string ztv = folder.file("doc.ztv");
    ASSERT_EQ(writeDocument(*load(GetParam(), false), ztv, 1), DocumentWritten);
    expectParkedReadMatchesWholeRead(ztv);
}

INSTANTIATE_TEST_SUITE_P(Samples, ParkedPages, ::testing::ValuesIn(kSamples));

class ParkedPage : public ::testing::Test {
protected:
    void SetUp() override { platform::makeTempFolder(); }
    void TearDown() override { platform::removeTempFolder(); }
    docfiles_test::PrivateUserFolder user;
};

TEST_F(ParkedPage, AccessBringsItBackForGoodWithStablePointers) {
    auto doc = load("samples/demo.tab", true);
    ZunaPage* page = doc->pageAt(0);
    ASSERT_TRUE(page->parked());
    ZunaList* first = page->items();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(page->parked());
    { PageVisit visit(page); }  // a page already whole is left whole
    EXPECT_FALSE(page->parked());
    EXPECT_EQ(page->items(), first);
    EXPECT_EQ(page->items()->next(), first->next());
}

TEST_F(ParkedPage, AVisitParksAgainAndKeepsItsEdits) {
    auto doc = load("samples/demo.tab", true);
    ZunaPage* page = doc->pageAt(0);
    const std::string code = page->parkedCode();
    {
        PageVisit visit(page);
        EXPECT_FALSE(page->parked());
    }
    EXPECT_TRUE(page->parked());
    EXPECT_EQ(page->parkedCode(), code);
    {
        PageVisit visit(page, PageVisit::Kind::Edits);
        page->items()->setText("Edited while visited", *doc->strings);
    }
    EXPECT_TRUE(page->parked());
    EXPECT_STREQ(page->items()->textOrEmpty(), "Edited while visited");

    // A page pinned during a visit (the view showing it) stays whole.
    ZunaPage* second = doc->pageAt(1);
    ZunaList* kept = nullptr;
    {
        PageVisit visit(second);
        second->pin();
        kept = second->items();
    }
    EXPECT_FALSE(second->parked());
    EXPECT_EQ(second->items(), kept);
    EXPECT_NE(kept->textOrEmpty(), nullptr);
}

TEST_F(ParkedPage, APageTheCodeCannotCarryStaysWholeAndWorks) {
    auto doc = load("samples/demo.tab", false);
    ZunaPage* page = doc->pageAt(0);
    ZunaPage* other = doc->pageAt(1);
    // A link to another page's element: nothing the code can say.
    page->items()->setLink(other->items());
    ZunaList* first = page->items();
    EXPECT_FALSE(documentParking(*doc).park(*page, nullptr));
    EXPECT_FALSE(page->parked());
    EXPECT_EQ(page->items(), first);
    page->items()->setLink(nullptr);
    // The others park and come back as they were.
    auto whole = load("samples/demo.tab", false);
    ASSERT_TRUE(documentParking(*doc).park(*other, nullptr));
    EXPECT_TRUE(other->parked());
    expectSamePage(*whole->pageAt(1), *other, "page 1");
}

// The commands and lists that walk every page visit the parked ones: they
// do to a parked document what they do to a whole one, and the pages they
// passed are parked again afterwards.
TEST_F(ParkedPage, WalksOverEveryPageLeaveThePagesParked) {
    const struct {
        const char* name;
        std::function<std::string(CTabvane32Doc&)> walk;
    } walks[] = {
        {"contents rebuilt",
         [](CTabvane32Doc& doc) {
             std::string out = std::to_string(rebuildContents(doc));
             for (int i = 0; i < doc.contents.argc(); ++i)
                 out += std::string("|") + doc.contents.object(i)->Table + "/" +
                        doc.contents.object(i)->Title;
             return out;
         }},
        {"export contents list",
         [](CTabvane32Doc& doc) {
             std::string out;
             for (const ExportContentsInfo& e : exportContentsOf(doc))
                 out += std::to_string(e.id) + ":" + e.table + ";";
             return out;
         }},
        {"bordering on every page",
         [](CTabvane32Doc& doc) {
             propagateBordering(doc, 2, -1);
             return std::string();
         }},
        {"picture on every page",
         [](CTabvane32Doc& doc) {
             pictureSequenceNumber() = 7;  // the group the elements take
             return std::to_string(placePictureElements(
                 doc, doc.pageAt(0), platform::Rect{10, 10, 200, 100}, "logo.bmp", true));
         }},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.name);
        auto whole = load("samples/demo.tab", false);
        auto parked = load("samples/demo.tab", true);
        EXPECT_EQ(w.walk(*whole), w.walk(*parked));
        for (int i = 0; i < parked->pageListSize(); ++i) {
            EXPECT_TRUE(parked->pageAt(i)->parked()) << "page " << i;
            expectSamePage(*whole->pageAt(i), *parked->pageAt(i), "page " + std::to_string(i));
        }
    }
}

// The pages read ahead on the workers meet what only the reading thread
// may do: a face no style has named yet, which joins the symbol table, and
// a stored file.
TEST_F(ParkedPage, ADocumentFileWithAttachmentsAnnotationsAndPicturesReadsParked) {
    TestFolder folder;
    const std::string ztv = folder.file("notes.ztv");
    {
        auto doc = load("samples/demo.tab", false);
        ASSERT_EQ(addAttachment(*doc, folder.write("notes.txt", "the notes\n").c_str(), "notes"),
                  0);
        // A face the reader keeps: any, without a list of installed faces.
        const ArgcArgv* faces = printerFontListForReading();
        std::string face = faces ? "" : "Unnamed Test Face";
        for (int i = 0; faces && i < faces->argc() && face.empty(); ++i)
            if (!doc->symbolTable->find(faces->argv(i))) face = faces->argv(i);
        ASSERT_FALSE(face.empty());
        auto* grid = dynamic_cast<ZunaCellArray*>(doc->pageAt(3)->items());
        for (ZunaList* e = doc->pageAt(3)->items(); !grid && e; e = e->next())
            grid = dynamic_cast<ZunaCellArray*>(e);
        ASSERT_NE(grid, nullptr);
        grid->cell(0, 0)->editFormat().font.face = doc->symbolTable->fontFaceSymbol(face.c_str());
        platform::Profile profile;
        ASSERT_NE(insertAnnotation(*doc, doc->pageAt(1), {"Look here", 1, 2}, profile), nullptr);
        pictureSequenceNumber() = 3;
        placePictureElements(*doc, doc->pageAt(2), platform::Rect{10, 10, 200, 100}, "logo.bmp",
                             true);
        ASSERT_EQ(writeDocument(*doc, ztv, 1), DocumentWritten);
    }
    expectParkedReadMatchesWholeRead(ztv);
}

TEST_F(ParkedPage, DamagedCodeReadsNothing) {
    auto doc = load("samples/demo.tab", false);
    std::string code;
    ASSERT_TRUE(writeParkedCode(doc->pageAt(0)->items(), doc->pageAt(0)->pictures(), code));
    ParkedPools pools{*doc->cellPool, *doc->arrayPool, *doc->strings, *doc->symbolTable};
    ZunaList* items = nullptr;
    ZunaList* pictures = nullptr;
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, code.size() / 2, code.size() - 1}) {
        EXPECT_FALSE(readParkedCode(std::string_view(code).substr(0, cut), pools, items, pictures))
            << cut;
        EXPECT_EQ(items, nullptr);
    }
    EXPECT_TRUE(readParkedCode(code, pools, items, pictures));
    freeParkedElements(items, *doc->cellPool, *doc->arrayPool);
}

}  // namespace
