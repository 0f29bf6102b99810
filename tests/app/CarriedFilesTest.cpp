// A document carries copies of its pictures and attachments of any size: a
// user who inserts a photograph and attaches a data file of a few hundred
// KB each, saves the document and opens it again where the originals are
// gone, finds both, byte for byte, and the picture still decodes. Sizes of
// 64 KB and more need the size record's high half: a save that lost it
// would leave a document that no longer opens.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>
#include <random>
#include <string>

#include "app/ExportCommands.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/FrameFixture.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "windoc/CDib.h"

namespace {

namespace fs = std::filesystem;

class LargeCarriedFiles : public Frame {
protected:
    void TearDown() override {
        setModalRunner(nullptr);
        Frame::TearDown();
    }

    // The path of the first element of the type on the page, "" for none.
    static std::string pathOn(ZunaPage* page, ZunaItemType type) {
        const std::vector<ZunaList*> found = elementsOf(page, type);
        return found.empty() ? std::string() : found.front()->textOrEmpty();
    }
    // Waits, a bounded number of turns, for the open documents to be read.
    bool opened(std::size_t documents) {
        for (int turn = 0; turn < 2000; ++turn) {
            if (app->documents().size() == documents && !app->documents().back()->doc->opening)
                return true;
            QCoreApplication::processEvents();
        }
        return false;
    }
};

// A picture whose pixels do not compress, as a photograph's do not: a BMP
// of 330 x 270 with 24 bits a pixel, about 262 KB.
std::string noisyBmp(const std::string& path) {
    QImage image(330, 270, QImage::Format_RGB888);
    std::mt19937 noise(86);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) line[x] = static_cast<uchar>(noise());
    }
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return testsupport::readFile(path);
}

TEST_F(LargeCarriedFiles, SaveAndReopenWhole) {
    const std::string tab = folder.write("survey.tab", tabPages(2));
    const std::string photo = folder.file("photo.bmp");
    const std::string photoBytes = noisyBmp(photo);
    // An attachment of every byte value in no order, line feeds and the
    // record's own code among them, past a whole number of buffers.
    std::string dataBytes(300007, '\0');
    std::mt19937 noise(1986);
    for (char& b : dataBytes) b = static_cast<char>(noise());
    const std::string data = folder.write("fieldwork.dat", dataBytes);
    // Both sizes need the high half of the size record.
    ASSERT_GT(photoBytes.size(), 0x10000u * 3);
    ASSERT_GT(dataBytes.size(), 0x10000u * 3);

    start({tab});
    ASSERT_TRUE(opened(1));
    // Insert Picture, on the shown page only.
    prompter.files = {photo};
    prompter.answers = {platform::IDNO};
    app->runCommand(cmd::InsertPicture);
    settle();
    // Add Attachment, the file and a comment typed into its dialog.
    setModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<AddAttachmentDialog&>(d);
        dialog.pathEdit()->setText(QString::fromStdString(data));
        dialog.commentEdit()->setPlainText(QStringLiteral("Field data"));
        dialog.accept();
        return d.result();
    });
    app->runCommand(cmd::AddAttachment);
    setModalRunner(nullptr);
    settle();
    CTabvane32Doc* doc = app->documents().front()->doc.get();
    ASSERT_TRUE(doc->hasAttachments);
    ASSERT_EQ(doc->pageListSize(), 3);
    ASSERT_EQ(pathOn(doc->pageAt(1), ZI_PICTURE), photo);
    ASSERT_EQ(pathOn(doc->pageAt(0), ZI_ATTACHMENT_FILE), data);

    prompter.files = {folder.file("carried")};
    app->runCommand(cmd::FileSaveAs);
    settle();
    const std::string saved = folder.file("carried.ztv");
    ASSERT_EQ(doc->GetPathName(), saved);
    ASSERT_TRUE(app->closeDocument(*app->documents().front()));
    settle();
    ASSERT_TRUE(app->documents().empty());

    // The originals are gone, and so is any copy an earlier read left.
    fs::create_directory(folder.file("away"));
    fs::rename(photo, folder.file("away/photo.bmp"));
    fs::rename(data, folder.file("away/fieldwork.dat"));
    for (const std::string& carried : {photo, data}) {
        std::error_code ec;
        fs::remove(platform::tempFilePath(storedFileName(carried)), ec);
    }

    prompter.asked.clear();
    prompter.fileLists = {{saved}};
    app->runCommand(cmd::FileOpen);
    ASSERT_TRUE(opened(1)) << "the saved document did not open; told: "
                           << ::testing::PrintToString(messages());
    settle();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    doc = app->documents().front()->doc.get();
    ASSERT_EQ(doc->GetPathName(), saved);
    ASSERT_TRUE(doc->hasAttachments);
    ASSERT_EQ(doc->pageListSize(), 3);
    const std::string photoCopy =
        platform::resolveStoredPath(pathOn(doc->pageAt(1), ZI_PICTURE), saved);
    const std::string dataCopy =
        platform::resolveStoredPath(pathOn(doc->pageAt(0), ZI_ATTACHMENT_FILE), saved);
    ASSERT_NE(photoCopy, "") << "the picture's copy is not found";
    ASSERT_NE(dataCopy, "") << "the attachment's copy is not found";
    EXPECT_TRUE(testsupport::readFile(photoCopy) == photoBytes)
        << photoCopy << " holds " << fs::file_size(photoCopy) << " bytes of " << photoBytes.size();
    EXPECT_TRUE(testsupport::readFile(dataCopy) == dataBytes)
        << dataCopy << " holds " << fs::file_size(dataCopy) << " bytes of " << dataBytes.size();
    CDib picture;
    ASSERT_TRUE(picture.load(photoCopy)) << "the picture's copy does not decode";
    EXPECT_EQ(picture.size().cx, 330);
    EXPECT_EQ(picture.size().cy, 270);
}

}  // namespace
