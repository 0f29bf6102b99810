// The .ztv document file: its framing, the property records, the embedded
// files, and a save that never loses the file already there.

#include "tests/common/DynamiteDecoder.h"
#include "tests/common/FileSizeLimit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "DocFileFixture.h"
#include "ElementCodeFixture.h"
#include "baselib/File.h"
#include "engine/DocumentFile.h"
#include "engine/PropertyRecords.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/serial/FormatCode.h"
#include "platform/TempFolder.h"

using namespace docfiles_test;

namespace {

// Each test starts from reset document defaults, with the answering host installed as the platform
// host and a fresh profile, so settings and answers from one test never reach the next.
struct DocumentFileTest : ::testing::Test {
    DocumentFileTest() {
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    ~DocumentFileTest() override {
        // Switches off any injected write failure, so a test that stops on a failed assertion
        // between setting and clearing the limit does not leave later tests failing their writes.
        File::failWritesAfter(-1);
        // The destructor body runs before the members are destroyed, so the platform stops
        // pointing at the host before it goes away.
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    PrivateUserFolder userFolder;
    AnsweringHost host;
    // The scratch folder's names() list is what later checks compare to prove no temporary or
    // backup file is left behind.
    ScratchFolder dir;
};

using Bytes = std::string;

// Independent decoder of one block's data (Debian's libdynamite).
std::optional<Bytes> explode(const Bytes& data) {
    // A decoding failure becomes nullopt, so decodeDocument can report a damaged block instead of
    // throwing.
    auto out = testsupport::dynamiteExplode(std::vector<std::uint8_t>(data.begin(), data.end()));
    if (!out) return std::nullopt;
    return Bytes(out->begin(), out->end());
}

// The decompressed lines of a document file, block by block, by hand.
std::optional<Bytes> decodeDocument(const Bytes& file) {
    // The header is 19 bytes: the 17-character tag and a carriage return and line feed; blocks
    // start right after it.
    if (file.compare(0, 19, "ZTV COMPRESSED: 1\r\n") != 0) return std::nullopt;
    Bytes out;
    std::size_t p = 19;
    while (p < file.size()) {
        // Each block has an 8-byte head: four fixed bytes, then a little-endian 16-bit length at
        // offsets 4 and 5 that counts the head too; bytes 6 and 7 are not checked here.
        if (file.size() - p < 8 || file.compare(p, 4, "\xA6\xEC\x15\xF0") != 0) return std::nullopt;
        const std::size_t length =
            static_cast<unsigned char>(file[p + 4]) | static_cast<unsigned char>(file[p + 5]) << 8;
        // A length under 8 would leave no data and would also fail to move p forward, looping for
        // ever; a length past the end means a truncated file. For example, stored bytes 0x23, 0x01
        // give 291, so 283 bytes of data follow the head.
        if (length < 8 || p + length > file.size()) return std::nullopt;
        auto data = explode(file.substr(p + 8, length - 8));
        if (!data) return std::nullopt;
        // The blocks' outputs are joined, so a record split across two blocks still reads as one
        // line.
        out += *data;
        p += length;
    }
    return out;
}

// The head line of an embedded-file record, as a writer makes it.
void appendEmbeddedFileHead(std::string& out, const std::string& name, std::uint32_t size) {
    // The size goes as two 16-bit halves, low first: 70000 is written as 4464 and 1. The caller
    // appends exactly that many data bytes after the line feed.
    out += '\x8C';
    writeCodeString(out, name);
    writeCodePair(out, static_cast<std::uint16_t>(size & 0xFFFF),
                  static_cast<std::uint16_t>(size >> 16));
    out += '\n';
}

}  // namespace

TEST_F(DocumentFileTest, PropertiesTravelThroughACompressedFileThatAnotherDecoderReads) {
    CTabvane32Doc saved("*");
    setEveryProperty(saved);
    saved.SetPathName(dir.path("tables.tab"));
    // Asked for tables.tab, the write ends up at tables.ztv, as the checks below show; no file is
    // there yet, so no replacement question comes up.
    ASSERT_EQ(writeDocument(saved, dir.path("tables.tab"), 0), DocumentWritten);

    // Saving always writes the ztv extension and names the document by it.
    const std::string target = dir.path("tables.ztv");
    EXPECT_EQ(saved.GetPathName(), target);
    EXPECT_EQ(saved.GetTitle(), "tables.ztv");
    EXPECT_FALSE(saved.IsModified());
    EXPECT_EQ(saved.fromDocumentFile, 1);
    // Only the .ztv file exists, so the save left no temporary file and made no backup.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"tables.ztv"});

    const Bytes file = readBytes(target);
    ASSERT_EQ(file.substr(0, 19), "ZTV COMPRESSED: 1\r\n");
    // The blocks are decoded here without the program's reader, so the file format is checked
    // against a second decoder.
    const auto lines = decodeDocument(file);
    ASSERT_TRUE(lines) << "blocks an independent decoder cannot read";
    EXPECT_EQ(lines->find('\r'), std::string::npos) << "records end in a bare line feed";
    // The first line is "@" followed by the path the document had before the save.
    EXPECT_EQ(lines->substr(0, lines->find('\n')), "@" + dir.path("tables.tab"));
    // Searching for the joined lines checks that these records are adjacent and in this order, not
    // only that each is present.
    EXPECT_NE(lines->find("\nC14=1000,1200,1100,1300\nA=1\nB=1\nC15=0.1235\n"), std::string::npos);
    EXPECT_NE(lines->find("\nC25=876\n"), std::string::npos);
    EXPECT_NE(lines->find("\nM=ab;xy\n"), std::string::npos);
    EXPECT_NE(lines->find("\nC93=2.5\n"), std::string::npos);
    EXPECT_EQ(lines->find("\nC53="), std::string::npos) << "no contents pane, no layout";

    // The shared contents texts are replaced by what the file holds.
    const std::string header = *saved.sharedContentsHeader;
    const std::string footer = *saved.sharedContentsFooter;
    const std::string dateFormat = *saved.sharedContentsDateFormat;
    resetDocumentDefaults();
    CTabvane32Doc read("*");
    // Set before the read to show that the read leaves this field alone.
    read.templateFolder = "/kept";
    ASSERT_TRUE(readDocument(read, target, nullptr, 0));
    expectSameProperties(saved, read, 'C');
    EXPECT_EQ(read.sharedContentsHeader->str(), header);
    EXPECT_EQ(read.sharedContentsFooter->str(), footer);
    EXPECT_EQ(read.contentsDateFormat.str(), dateFormat);
    EXPECT_EQ(read.templateFolder, "/kept") << "the template folder is written, never read";
    // Landscape: the margins turn with the paper.
    EXPECT_EQ(read.printArea.left, 1200);
    EXPECT_EQ(read.printArea.top, 1100);
    EXPECT_EQ(read.printArea.right, 16837 - 1300);
    EXPECT_EQ(read.printArea.bottom, 11905 - 1000);
}

TEST_F(DocumentFileTest, AFileWithoutTheHeaderReadsAsPlainLines) {
    CTabvane32Doc doc("*");
    doc.orientation = 1;
    doc.substitutions = {"qq"};
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        // The first line is skipped whatever it holds, even a record.
        {"plain", "C21=9\nC21=1\nI=16837\r\nJ=11905\nC27=0\nM=\nC111=0\nZ=unknown\nC300=5\n"},
        {"header with bare LF", "ZTV COMPRESSED: 1\nC21=1\nI=16837\nJ=11905\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // Built from a real write; erasing index 17, the carriage return right after the
        // 17-character tag, makes the header line end in a bare line feed.
        if (std::string(c.name) == "header with bare LF") {
            // The same lines behind the header line with a bare line feed.
            CTabvane32Doc plain("*");
            plain.sideTextFixed = 1;
            plain.pageHeight = 16837;
            plain.pageWidth = 11905;
            ASSERT_EQ(writeDocument(plain, dir.path("bare"), 1), DocumentWritten);
            text = readBytes(dir.path("bare.ztv"));
            text.erase(17, 1);  // "\r\n" -> "\n"
        }
        dir.write("in.ztv", text);
        // Cleared before each read, so the check below proves that this pass's read set it.
        doc.sideTextFixed = 0;
        // In the plain case the first line is skipped, the CR LF line is accepted, and the unknown
        // Z and C300 records do not fail the read.
        ASSERT_TRUE(readDocument(doc, dir.path("in.ztv"), nullptr, 0));
        EXPECT_EQ(doc.sideTextFixed, 1);
        EXPECT_EQ(doc.pageHeight, 16837);
        EXPECT_EQ(doc.pageWidth, 11905);
    }
    EXPECT_EQ(doc.orientation, 1) << "C27=0 leaves the orientation as it was";
    EXPECT_EQ(doc.substitutions, std::vector<std::string>{"qq"}) << "an empty M= changes nothing";
    // C111=0 in the plain case leaves the logo border off.
    EXPECT_EQ(doc.logoBorderOn, 0);
}

TEST_F(DocumentFileTest, UnreadableEmptyOrDamagedFilesFailTheRead) {
    CTabvane32Doc source("*");
    source.pageHeight = 16837;
    // One page holding one text cell gives the file a page record that a later case can cut short.
    ZunaPage* page = ZunaPage::create(*source.pagePool, {0, 0, 11905, 16837});
    source.appendPage(page);
    page->appendItem(ZunaCell::create(*source.cellPool, {720, 720, 5000, 1000}, *source.strings,
                                      "Table 1", ZI_TEXT, nullptr, nullptr));
    ASSERT_EQ(writeDocument(source, dir.path("good"), 1), DocumentWritten);
    const Bytes good = readBytes(dir.path("good.ztv"));
    ASSERT_GT(good.size(), 40u);
    // The same lines uncompressed, the page cut before its end.
    const auto lines = decodeDocument(good);
    ASSERT_TRUE(lines);
    // The page record starts on a line beginning with L.
    const std::size_t pageStart = lines->find("\nL");
    ASSERT_NE(pageStart, std::string::npos);
    // The cut keeps the line feed, the L and four more bytes. The leading "plain" line turns it
    // into an uncompressed file whose first line is skipped.
    const Bytes cutPage = "plain\n" + lines->substr(0, pageStart + 6);
    Bytes badMagic = good;
    // Byte 19 is the first byte of the first block's head, so flipping one bit breaks the block
    // check.
    badMagic[19] ^= 0x01;
    Bytes badData = good;
    // Three bytes from the end lies inside the last block's data rather than its head.
    badData[good.size() - 3] ^= 0x5A;
    const struct {
        const char* name;
        std::optional<Bytes> bytes;  // none: no such file
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", Bytes()},
        {"bad block head", badMagic},
        {"bad block data", badData},
        {"truncated block", good.substr(0, good.size() - 5)},
        {"page cut short", cutPage},
        {"page of no element", Bytes("plain\nL\x78\x80\x80\xC0\x80\x80\x80\x80\x80\x80\x01\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path(std::string(c.name) + ".ztv");
        // The missing case writes nothing, so its path does not exist.
        if (c.bytes) dir.write(std::string(c.name) + ".ztv", *c.bytes);
        CTabvane32Doc doc("*");
        platform::UserText error;
        EXPECT_FALSE(readDocument(doc, path, nullptr, 0, &error));
        // Every failure has to come with a reason for the user.
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(DocumentFileTest, TheReplacementQuestionGuardsTheOldFileAndKeepsOneBackup) {
    const std::string target = dir.write("t.ztv", "old document");
    dir.write("t.zb1", "older backup");
    CTabvane32Doc doc("*");
    doc.SetModifiedFlag(true);

    // Declining leaves the file, the older backup and the modified flag exactly as they were.
    host.yesNo = platform::IDNO;
    EXPECT_EQ(writeDocument(doc, target, 0), DocumentWriteDeclined);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("There is already a file named " + target), std::string::npos);
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(readBytes(dir.path("t.zb1")), "older backup");
    EXPECT_TRUE(doc.IsModified());

    // Accepting turns the old file into t.zb1, replacing the older backup, so only one backup is
    // kept.
    host.yesNo = platform::IDYES;
    EXPECT_EQ(writeDocument(doc, target, 0), DocumentWritten);
    EXPECT_EQ(readBytes(dir.path("t.zb1")), "old document");
    EXPECT_EQ(readBytes(target).substr(0, 19), "ZTV COMPRESSED: 1\r\n");

    // The console replaces without asking and makes no backup.
    const Bytes first = readBytes(target);
    // The question count stays at 2, one from each earlier call, and the backup still holds the
    // first document, so no new backup was made.
    EXPECT_EQ(writeDocument(doc, target, 1), DocumentWritten);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(readBytes(dir.path("t.zb1")), "old document");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.zb1", "t.ztv"}));
}

TEST_F(DocumentFileTest, TheReplacementQuestionNamesLongPathsWhole) {
    // Deep enough that both names together pass 4,000 bytes.
    std::string folder;
    // Ten folder names of 200 letters plus a slash each make 2010 bytes, which both the target and
    // the backup path carry.
    for (int i = 0; i < 10; ++i) folder += std::string(200, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(dir.path(folder));
    const std::string target = dir.write(folder + "t.ztv", "old document");
    const std::string backup = dir.path(folder + "t.zb1");
    CTabvane32Doc doc("*");

    host.yesNo = platform::IDNO;
    EXPECT_EQ(writeDocument(doc, target, 0), DocumentWriteDeclined);
    ASSERT_EQ(host.questions.size(), 1u);
    // The backup path appears whole and is followed by ", and", so it was not cut short.
    EXPECT_NE(host.questions[0].find("renamed as " + backup + ", and"), std::string::npos);
    EXPECT_TRUE(host.questions[0].ends_with("Do you want to save the file?"));
    EXPECT_EQ(readBytes(target), "old document");
}

TEST_F(DocumentFileTest, AFailedWriteLeavesTheOldFileAndBackupAndReportsFailure) {
    const std::string target = dir.write("t.ztv", "old document");
    dir.write("t.zb1", "older backup");
    CTabvane32Doc doc("*");
    setEveryProperty(doc);
    doc.SetModifiedFlag(true);

    // The disk refuses writes at several points: the header, the first block,
    // and (with a tiny allowance) in between.
    for (long long allowance : {0LL, 10LL, 19LL, 30LL}) {
        SCOPED_TRACE(allowance);
        // The allowance of 19 matches the header's length, so that pass fails just as the first
        // block starts.
        File::failWritesAfter(allowance);
        std::string error;
        EXPECT_EQ(writeDocument(doc, target, 0, &error), DocumentWriteFailed);
        // Cleared before the checks, so only the save itself meets the failing disk.
        File::failWritesAfter(-1);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(readBytes(target), "old document");
        EXPECT_EQ(readBytes(dir.path("t.zb1")), "older backup");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.zb1", "t.ztv"}))
            << "the temporary file is gone";
        // A failed save leaves the document marked as modified and its opening flag back at 0.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.opening, 0);
    }
}

TEST_F(DocumentFileTest, EmbeddedFilesLandInTheTemporaryFolderUnderTheirLastNameOnly) {
    const struct {
        std::string stored;
        std::string expectLeaf;  // "" : refused
    } cases[] = {
        {"LOGO.BMP", "LOGO.BMP"},
        {"../../../tmp/escape.txt", "escape.txt"},
        {"C:\\WINDOWS\\evil.dll", "evil.dll"},
        {"..", ""},
        {".", ""},
        {"dir/", ""},  // nothing after the last separator
        {std::string("a\0b", 3), ""},
        {std::string(40, 'N'), std::string(40, 'N')},  // a long name (0x8E length)
    };
    const std::string temp = platform::tempFolder();
    ASSERT_FALSE(temp.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A picture's bytes (holding line feeds), then a record that must still be found.
        const std::string data = "line one\nline two\n\x8C\x0A";
        std::string text = "first line\n\n";
        // The size counts every data byte, including the line feeds and the 0x8C inside it, so the
        // reader must skip exactly that many bytes to reach the C21 record.
        appendEmbeddedFileHead(text, c.stored, static_cast<std::uint32_t>(data.size()));
        text += data + "\nC21=1\n";
        dir.write("in.ztv", text);

        CTabvane32Doc doc("*");
        ASSERT_TRUE(readDocument(doc, dir.path("in.ztv"), nullptr, 0));
        EXPECT_EQ(doc.sideTextFixed, 1) << "the record after the file was not found";
        // A refused name still lets the read succeed; only an accepted leaf name is looked up in
        // the temporary folder.
        if (!c.expectLeaf.empty()) {
            EXPECT_EQ(readBytes(temp + "/" + c.expectLeaf), data);
        }
        // Whatever the stored name holds, no file with these bytes may appear at /tmp/escape.txt.
        EXPECT_FALSE(exists("/tmp/escape.txt") && readBytes("/tmp/escape.txt") == data);
    }
}

// The reason names the stored name as the document's text shows it (the
// name is Windows-1252, not the file system's UTF-8).
TEST_F(DocumentFileTest, AnEmbeddedFileCutShortFailsTheRead) {
    std::string text = "x\n";
    // The literal is split because C and E are hex digits and would otherwise lengthen the \xC8
    // escape. The size says 1000 bytes, but only 16 follow.
    appendEmbeddedFileHead(text,
                           "PI\xC8"
                           "CE\xC9\xC9.BIN",
                           1000);
    text += "only a few bytes";
    dir.write("in.ztv", text);
    CTabvane32Doc doc("*");
    platform::UserText error;
    EXPECT_FALSE(readDocument(doc, dir.path("in.ztv"), nullptr, 0, &error));
    EXPECT_EQ(
        error.utf8(),
        "is damaged (a stored file: the stored copy of PI\u00C8CE\u00C9\u00C9.BIN ends early)");
}

TEST_F(DocumentFileTest, AFileSizeLimitOfTheSystemFailsTheSaveAndKeepsTheOldFile) {
    const std::string target = dir.write("t.ztv", "old document");
    dir.write("t.zb1", "older backup");
    // A picture far larger than the limit, so that the save must hit it.
    std::string bytes(200000, '\0');
    // The bytes are varied rather than left at zero, which would compress to almost nothing and
    // could slip under the limit.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 3);
    const std::string picture = dir.write("big.bmp", bytes);
    CTabvane32Doc doc("*");
    ZunaPage* page = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.appendPage(page);
    page->addItem(ZunaCell::create(*doc.cellPool, {0, 0, 100, 100}, *doc.strings, picture.c_str(),
                                   ZI_PICTURE, nullptr, nullptr),
                  1);

    std::string error;
    int result = 0;
    {
        // The limit ends with this scope, so the checks and the second save below run without it.
        FileSizeLimit small(4096);
        result = writeDocument(doc, target, 0, &error);
    }

    EXPECT_EQ(result, DocumentWriteFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes(target), "old document");
    EXPECT_EQ(readBytes(dir.path("t.zb1")), "older backup");
    // Only the picture, the old backup and the old file remain: the temporary file from the failed
    // save is gone.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.bmp", "t.zb1", "t.ztv"}));

    // Without the limit the same save goes through.
    EXPECT_EQ(writeDocument(doc, target, 0), DocumentWritten);
    // This save succeeds, so the old document becomes the backup.
    EXPECT_EQ(readBytes(dir.path("t.zb1")), "old document");
}

TEST_F(DocumentFileTest, AValueWithLineBreaksCannotPassForAnotherRecord) {
    CTabvane32Doc saved("*");
    saved.orientation = 1;
    saved.contentsHeader = "Header\nC27=2\r\nI=99";
    saved.pictureList = std::make_unique<ArgcArgv>();
    ASSERT_EQ(writeDocument(saved, dir.path("lines"), 1), DocumentWritten);
    CTabvane32Doc read("*");
    ASSERT_TRUE(readDocument(read, dir.path("lines.ztv"), nullptr, 0));
    EXPECT_EQ(read.orientation, 1);
    EXPECT_EQ(read.contentsHeader, "HeaderC27=2I=99");
    EXPECT_EQ(read.pageHeight, saved.pageHeight);
}

TEST_F(DocumentFileTest, StyleRecordsAmendTheirStyleAndPagesNameItByTheFileNumber) {
    // Normal as the templates left it: 10 points, bold.
    auto fresh = [] {
        auto doc = std::make_unique<CTabvane32Doc>("*");
        // The test sets Normal to size −100 and weight nibble 7, so that the style record can be
        // seen amending only what its codes name.
        CellFormat& normal = *styleForRecord(*doc->symbolTable, "Normal", false)->format;
        normal.font.size = normal.font.unscaledSize = -100;
        normal.font.setWeightNibble(7);
        return doc;
    };
    // Style 5 is Normal, made italic and right-aligned; the page's one cell
    // (0, 0, 10, 10), flags 0, names style 5 and adds nothing.
    const std::string styles = "x\nC15=0.5000\nC111=500\nG5=Normal," + bytes({0x71, 0x6F}) + "\n";
    const std::string page = bytes({0x4C, 0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x8A, 0x80,
                                    0x8A, 0x20, 0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x8A,
                                    0x80, 0x8A, 0x80, 0x80, 0xE5, 0xC1, 'n',  0x0A, 0x4E, 0x0A});

    auto withPage = fresh();
    ASSERT_TRUE(readDocument(*withPage, dir.write("page.ztv", styles + page), nullptr, 0));
    const CellFormat& normal = *withPage->symbolTable->findStyle("Normal")->format;
    EXPECT_TRUE(normal.font.isItalic());
    EXPECT_EQ(normal.justification, 3);
    EXPECT_EQ(normal.font.weightNibble(), 7u) << "what the codes do not say stays";
    EXPECT_EQ(normal.font.unscaledSize, -100);
    // The unscaled size stays at −100 while the size is halved to −50, matching the C15=0.5000
    // written before the style.
    EXPECT_EQ(normal.font.size, -50) << "scaled by the zoom once pages follow";
    const ZunaList* cell = withPage->pageAt(0)->items();
    ASSERT_TRUE(cell);
    EXPECT_STREQ(cell->style->name, "Normal");
    EXPECT_TRUE(cell->format().font.isItalic());
    EXPECT_EQ(withPage->logoBorder, 500);
    EXPECT_EQ(withPage->logoBorderOn, 1) << "a non-zero C111 switches the logo border on";

    auto stylesOnly = fresh();
    // The same style records with no page record following.
    ASSERT_TRUE(readDocument(*stylesOnly, dir.write("styles.ztv", styles), nullptr, 0));
    EXPECT_EQ(stylesOnly->symbolTable->findStyle("Normal")->format->font.size, -100)
        << "without pages the styles stay unscaled";
}

TEST_F(DocumentFileTest, AnEmptyFileTravelsAsItsRecordAndComesBackEmpty) {
    const std::string picture = dir.write("empty.bmp", "");
    CTabvane32Doc doc("*");
    ZunaPage* page = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.appendPage(page);
    page->addItem(ZunaCell::create(*doc.cellPool, {0, 0, 100, 100}, *doc.strings, picture.c_str(),
                                   ZI_PICTURE, nullptr, nullptr),
                  1);
    // An empty picture file must still be written as its own record.
    ASSERT_EQ(writeDocument(doc, dir.path("empty"), 1), DocumentWritten);
    const auto lines = decodeDocument(readBytes(dir.path("empty.ztv")));
    ASSERT_TRUE(lines);
    // A line feed, 0x8C, the name, size 0 as (low, high), a line feed, no
    // bytes, a line feed.
    const std::string record =
        bytes({0x0A, 0x8C, 0xC9}) + "EMPTY.BMP" + bytes({0xF0, 0x80, 0x80, 0x80, 0x80, 0x0A, 0x0A});
    // Checked first because substr would throw if the offset size() − record.size() wrapped
    // around.
    ASSERT_GE(lines->size(), record.size());
    EXPECT_BYTES(lines->substr(lines->size() - record.size()), record);

    // Any copy left from earlier runs is removed, so its existence afterwards proves that this
    // read wrote it.
    const std::string copy = platform::tempFilePath("EMPTY.BMP");
    ::unlink(copy.c_str());
    CTabvane32Doc read("*");
    ASSERT_TRUE(readDocument(read, dir.path("empty.ztv"), nullptr, 0));
    EXPECT_TRUE(exists(copy));
    EXPECT_EQ(readBytes(copy), "");
    // The picture cell now names the temporary copy rather than the original path.
    EXPECT_EQ(std::string(read.pageAt(0)->items()->textOrEmpty()), copy);
}
