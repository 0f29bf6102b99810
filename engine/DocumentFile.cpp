#include "engine/DocumentFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "baselib/CmpFile.h"
#include "baselib/FileBuff.h"
#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PropertyRecords.h"
#include "engine/SafeSave.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/TempFolder.h"

namespace {

constexpr int kStreamBufferSize = CmpFile::kBlockSize;
constexpr unsigned char kEmbeddedFileCode = 0x8C;

std::string leafOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// ---- the few byte codes the embedded-file record uses --------------------

void appendCodeNumber(std::string& out, std::uint16_t v) {
    out += static_cast<char>(0x80 | ((v >> 7) & 0x7F));
    out += static_cast<char>(0x80 | (v & 0x7F));
}

// A byte string: one length byte below 32, else 0x8E and the length.
void appendCodeString(std::string& out, std::string_view text) {
    if (text.size() > 16383) text = text.substr(0, 16383);
    if (text.empty()) return;
    if (text.size() < 32) {
        out += static_cast<char>(0xC0 | text.size());
    } else {
        out += static_cast<char>(0x8E);
        appendCodeNumber(out, static_cast<std::uint16_t>(text.size()));
    }
    out += text;
}

// Reads a code number (two bytes with the top bit set) with the top bits hi.
bool takeCodeNumber(std::string_view& in, int hi, std::uint32_t& v) {
    if (in.size() < 2) return false;
    const auto a = static_cast<unsigned char>(in[0]);
    const auto b = static_cast<unsigned char>(in[1]);
    if (!(a & 0x80) || !(b & 0x80)) return false;
    v = (static_cast<std::uint32_t>(hi & 3) << 14) | ((a & 0x7Fu) << 7) | (b & 0x7Fu);
    in.remove_prefix(2);
    return true;
}

// ---- writing --------------------------------------------------------------

// Writes through the compressed file and remembers the first failure.
class RecordWriter {
public:
    explicit RecordWriter(CmpFile& file) : m_file(file) {}
    void put(const std::string& text) {
        if (m_ok && !text.empty() && m_file.write(text) < 0) m_ok = false;
    }
    void put(const void* data, int n) {
        if (m_ok && n > 0 && m_file.write(data, n) < 0) m_ok = false;
    }
    bool ok() const { return m_ok && !m_file.writeFailed(); }

private:
    CmpFile& m_file;
    bool m_ok = true;
};

std::string lettered(char letter, long long value) {
    return std::string(1, letter) + "=" + std::to_string(value) + "\n";
}

void writeHeadRecords(RecordWriter& out, CTabvane32Doc& doc) {
    std::string text = "@" + doc.GetPathName() + "\n";
    appendPatternRecords(text, doc, 'C', "\n");
    text += lettered('I', doc.pageHeight);
    text += lettered('J', doc.pageWidth);
    ListBuilder list;
    for (const std::string& s : doc.substitutions) list.append(s.c_str(), ';');
    text += "M=" + list.text() + "\n";
    text += "C14=" + std::to_string(doc.margins[MarginLeft]) + "," +
            std::to_string(doc.margins[MarginTop]) + "," +
            std::to_string(doc.margins[MarginRight]) + "," +
            std::to_string(doc.margins[MarginBottom]) + "\n";
    text += lettered('A', doc.oemToAnsi);
    text += lettered('B', doc.smartFooters);
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "C15=%.4f\n", doc.zoom);
    text += zoom;
    for (int n : documentPropertyOrder()) appendPropertyRecord(text, doc, 'C', n, "\n");
    text += lettered('D', doc.cellMargin);
    text += lettered('F', static_cast<std::int32_t>(doc.fillColour));
    out.put(text);
}

// Copies one file into the stream as an embedded-file record. A file that is
// gone is left out, as it always was; one that cannot be read whole fails
// the save rather than store a truncated copy.
bool writeEmbeddedFile(RecordWriter& out, const std::string& path, const std::string& storedName,
                       std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) {
        setError(error, "The file " + path + " is too large to be kept in a document.");
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return true;
    std::string head = "\n";
    appendEmbeddedFileHead(head, storedName, static_cast<std::uint32_t>(st.st_size));
    out.put(head);
    std::vector<char> buf(kStreamBufferSize);
    unsigned long long left = static_cast<unsigned long long>(st.st_size);
    while (left > 0) {
        const std::size_t want = left < buf.size() ? static_cast<std::size_t>(left) : buf.size();
        const std::size_t got = std::fread(buf.data(), 1, want, in);
        if (got == 0) break;
        out.put(buf.data(), static_cast<int>(got));
        left -= got;
    }
    std::fclose(in);
    if (left != 0) {
        setError(error, "The file " + path + " could not be read whole.");
        return false;
    }
    out.put("\n");
    return true;
}

// ---- reading --------------------------------------------------------------

// Lines of any length; the file stays right after the line feed.
bool nextLine(FileBuff& in, std::string& line) {
    line.clear();
    char chunk[8192];
    bool any = false;
    for (;;) {
        int n = 0;
        if (!in.readLine(chunk, sizeof chunk, &n, true, false)) break;
        any = true;
        line.append(chunk, static_cast<std::size_t>(n));
        if (n > 0 && chunk[n - 1] == '\n') break;
        if (n < static_cast<int>(sizeof chunk) - 1) break;
    }
    return any;
}

void stripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

void readSubstitutions(CTabvane32Doc& doc, const char* p) {
    if (!*p) return;
    doc.substitutions.clear();
    std::string token;
    while (*p) {
        nextToken(p, token, ";");
        doc.substitutions.push_back(token);
    }
}

std::int32_t low16(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

}  // namespace

void appendEmbeddedFileHead(std::string& out, std::string_view storedName, std::uint32_t size) {
    out += static_cast<char>(kEmbeddedFileCode);
    std::string name(storedName);
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    appendCodeString(out, name);
    const auto low = static_cast<std::uint16_t>(size & 0xFFFF);
    const auto high = static_cast<std::uint16_t>(size >> 16);
    out += static_cast<char>(0xF0 | ((low >> 14) << 2) | (high >> 14));
    appendCodeNumber(out, low);
    appendCodeNumber(out, high);
    out += '\n';
}

bool readEmbeddedFile(FileBuff& in, std::string_view head, std::string* extracted,
                      std::string* error) {
    if (extracted) extracted->clear();
    // The stored name: a byte string, or none at all for an empty name.
    std::string name;
    if (!head.empty()) {
        const auto lead = static_cast<unsigned char>(head[0]);
        std::uint32_t length = 0;
        if (lead == 0x8E) {
            head.remove_prefix(1);
            if (!takeCodeNumber(head, 0, length)) return setError(error, "bad file name"), false;
        } else if ((lead & 0xC0) == 0xC0 && lead < 0xF0) {
            length = lead & 63u;
            head.remove_prefix(1);
        }
        if (length > head.size()) return setError(error, "bad file name"), false;
        name.assign(head.substr(0, length));
        head.remove_prefix(length);
    }
    // The size: a code pair, low and high 16 bits.
    if (head.empty() || (static_cast<unsigned char>(head[0]) & 0xF0) != 0xF0)
        return setError(error, "bad file size"), false;
    const int lead = static_cast<unsigned char>(head[0]) & 15;
    head.remove_prefix(1);
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (!takeCodeNumber(head, lead >> 2, low) || !takeCodeNumber(head, lead, high))
        return setError(error, "bad file size"), false;
    std::uint64_t left = (static_cast<std::uint64_t>(high) << 16) | low;

    // Only the last component of the stored name, inside our own folder.
    const std::string path = platform::tempFilePath(name);
    std::FILE* out = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool written = out != nullptr;
    std::vector<char> buf(kStreamBufferSize);
    while (left > 0) {
        const int want = static_cast<int>(left < buf.size() ? left : buf.size());
        const int got = in.read(buf.data(), want);
        if (got <= 0) break;
        if (out && std::fwrite(buf.data(), 1, static_cast<std::size_t>(got), out) !=
                       static_cast<std::size_t>(got))
            written = false;
        left -= static_cast<std::uint64_t>(got);
    }
    if (out && std::fclose(out) != 0) written = false;
    if (left > 0) {
        if (out) std::remove(path.c_str());
        return setError(error, "the data of the file " + name + " ends early"), false;
    }
    if (out && !written) std::remove(path.c_str());
    if (extracted && out && written) *extracted = path;
    return true;
}

int writeDocument(CTabvane32Doc& doc, const std::string& path, int noPrompt, std::string* error) {
    doc.opening = 1;
    struct Done {
        CTabvane32Doc& d;
        ~Done() { d.opening = 0; }
    } done{doc};

    const std::string backup = platform::forceExtension(path, "zb1");
    const std::string target = platform::forceExtension(path, "ztv");
    bool keepBackup = false;
    if (fileExists(target) && !noPrompt) {
        char question[2048];
        std::snprintf(question, sizeof question,
                      "There is already a file named %s.\r\rIf you continue it will be renamed as "
                      "%s, and any existing file of that name will be deleted.\r\rDo you want to "
                      "save the file?",
                      target.c_str(), backup.c_str());
        if (platform::host().askYesNo(question, platform::IDNO) != platform::IDYES)
            return DocumentWriteDeclined;
        keepBackup = true;
    }

    SafeSave save(target);
    if (!save.create()) {
        setError(error, save.error());
        return DocumentWriteFailed;
    }
    std::string failure;
    {
        CmpFile file(save.tempPath(), "wb");
        if (!file.isOpen()) {
            setError(error, "cannot write " + save.tempPath());
            return DocumentWriteFailed;
        }
        bool ok = file.rawWrite(kCompressedDocumentHeader.data(),
                                static_cast<int>(kCompressedDocumentHeader.size())) ==
                  static_cast<int>(kCompressedDocumentHeader.size());
        RecordWriter out(file);
        if (ok) writeHeadRecords(out, doc);
        out.put(lettered('H', doc.paperSize));
        ok = ok && out.ok();
        if (file.close() != 0) ok = false;
        if (!ok && failure.empty()) failure = "cannot write " + target;
    }
    if (!failure.empty()) {
        setError(error, failure);
        return DocumentWriteFailed;
    }
    if (!save.commit(keepBackup ? backup : std::string())) {
        setError(error, save.error());
        return DocumentWriteFailed;
    }
    platform::host().pumpMessages();

    doc.propertiesChanged = 0;
    doc.stylesChanged = 0;
    doc.stylesRedefined = 0;
    doc.SetPathName(target);
    doc.SetTitle(leafOf(target));
    doc.SetModifiedFlag(false);
    doc.fromDocumentFile = 1;
    return DocumentWritten;
}

bool readDocument(CTabvane32Doc& doc, const std::string& path, DocumentObserver* parentView,
                  int templateOnly, std::string* error) {
    (void)parentView;
    if (doc.pictureList)
        doc.pictureList->clear();
    else
        doc.pictureList = std::make_unique<ArgcArgv>();

    std::unique_ptr<FileBuff> in = std::make_unique<FileBuff>(path, "rb", 4096);
    if (!in->isOpen()) {
        setError(error, "cannot be opened");
        return false;
    }
    std::string line;
    if (!nextLine(*in, line)) {
        setError(error, "is empty");
        return false;
    }
    if (line == "ZTV COMPRESSED: 1\r\n" || line == "ZTV COMPRESSED: 1\n") {
        in = std::make_unique<CmpFile>(path, "rb");
        std::string skip(line.size(), '\0');
        if (!in->isOpen() || in->rawRead(skip.data(), static_cast<int>(skip.size())) !=
                                 static_cast<int>(skip.size())) {
            setError(error, "cannot be opened");
            return false;
        }
    }

    platform::Host& host = platform::host();
    if (!templateOnly) host.pumpMessages();

    doc.pageCount = 0;
    doc.logoBorder = doc.margins[MarginBottom];
    doc.logoBorderOn = 0;

    std::string failure;
    while (failure.empty() && !(!templateOnly && host.cancelRequested()) && nextLine(*in, line)) {
        stripLineEnd(line);
        if (line.empty()) continue;
        const char* p = line.c_str() + 1;
        switch (static_cast<unsigned char>(line[0])) {
            case kEmbeddedFileCode:
                if (!readEmbeddedFile(*in, std::string_view(line).substr(1), nullptr, &failure))
                    failure = "a stored file is damaged (" + failure + ")";
                break;
            case 'A':
                doc.oemToAnsi = low16(readRecordNumber(p));
                break;
            case 'B':
                doc.smartFooters = low16(readRecordNumber(p));
                break;
            case 'D':
                doc.cellMargin = readRecordNumber(p);
                break;
            case 'E':
                readRecordNumber(p);
                break;
            case 'F':
                doc.fillColour = static_cast<ColourRef>(readRecordNumber(p));
                break;
            case 'H':
                doc.paperSize = low16(readRecordNumber(p));
                break;
            case 'I':
                doc.pageHeight = low16(readRecordNumber(p));
                break;
            case 'J':
                doc.pageWidth = low16(readRecordNumber(p));
                break;
            case 'C':
                readPropertyRecord(doc, 'C', p);
                break;
            case 'M':
                if (*p) readSubstitutions(doc, p + 1);
                break;
            case 'K':
                if (templateOnly) doc.pictureList->add(line.size() > 2 ? line.c_str() + 2 : "");
                break;
            default:
                break;
        }
    }
    // A stream that stopped on a bad block reads as -1 from here on; the end
    // of the data reads as 0.
    char probe;
    if (failure.empty() && in->read(&probe, 1) < 0) failure = "is damaged";
    in->close();
    if (doc.hasAttachments != 0) doc.hasAttachments = 1;
    if (!failure.empty()) {
        setError(error, failure);
        return false;
    }
    return true;
}
