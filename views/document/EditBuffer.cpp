/*
 * Keeps text as lines appended to a list of blocks. Each line is one record: a 16-byte header
 * whose first two 32-bit words hold its length and attribute, followed by its bytes, with
 * recordSize giving the full size. A record goes into the last block while it fits in kBlockBytes,
 * and otherwise into a new block reserved for at least its size. So a block's storage never
 * reallocates, and text pointers from findLine stay valid as lines are added. findLine remembers
 * the block it last reached, so reading forward does not rescan earlier blocks.
 */
#include "views/document/EditBuffer.h"

#include <cstring>

void EditBuffer::appendLine(std::string_view text, std::uint32_t attribute) {
    const int length = static_cast<int>(text.size());
    const int size = recordSize(length);
    if (m_blocks.empty() || m_blocks.back()->bytesUsed + size > kBlockBytes) {
        auto block = std::make_unique<Block>();
        block->records.reserve(static_cast<std::size_t>(std::max(kBlockBytes, size)));
        m_blocks.push_back(std::move(block));
    }
    Block& b = *m_blocks.back();
    const std::size_t at = b.records.size();
    b.records.resize(at + static_cast<std::size_t>(size), '\0');
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(length), attribute};
    std::memcpy(b.records.data() + at, header, sizeof header);
    if (length) std::memcpy(b.records.data() + at + 16, text.data(), text.size());
    b.bytesUsed += size;
    b.charCount += length;
    ++b.lineCount;
    ++m_lineCount;
}

void EditBuffer::appendText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r') ++next;
        // A CR LF pair ends one line, a lone CR or LF ends a line by itself, and the terminator
        // stays in the line's text. For example, "a\r\nb\n\nc" gives "a\r\n", "b\n", "\n" and "c".
        if (next < text.size() && text[next] == '\n' && (next == end || text[end] == '\r')) ++next;
        // This fires only at the end of the text, where the last line has no terminator; the min
        // below keeps the substring inside the text.
        if (next == end) next = end + 1;  // a lone LF
        appendLine(text.substr(start, std::min(next, text.size()) - start));
        start = next;
    }
}

bool EditBuffer::findLine(int line, const char** text, int* length, std::uint32_t* attribute,
                          int* lineOut) const {
    auto none = [&] {
        if (text) *text = "";
        if (length) *length = -1;
        if (attribute) *attribute = 0;
        if (lineOut) *lineOut = 0;
        return false;
    };
    // A line outside the buffer gives an empty text, length -1 and false.
    if (line < 0 || line >= m_lineCount) return none();
    // Start from the remembered block when the line lies at or after it.
    if (m_cursorBlock >= m_blocks.size() || line < m_cursorFirstLine) {
        m_cursorBlock = 0;
        m_cursorFirstLine = 0;
    }
    while (line >= m_cursorFirstLine + m_blocks[m_cursorBlock]->lineCount) {
        m_cursorFirstLine += m_blocks[m_cursorBlock]->lineCount;
        ++m_cursorBlock;
    }
    const Block& b = *m_blocks[m_cursorBlock];
    std::size_t at = 0;
    // Inside the block, records are skipped one by one using the length stored in each header.
    for (int i = m_cursorFirstLine; i < line; ++i) {
        std::uint32_t len = 0;
        std::memcpy(&len, b.records.data() + at, sizeof len);
        at += static_cast<std::size_t>(recordSize(static_cast<int>(len)));
    }
    std::uint32_t header[2];
    std::memcpy(header, b.records.data() + at, sizeof header);
    if (text) *text = b.records.data() + at + 16;
    if (length) *length = static_cast<int>(header[0]);
    if (attribute) *attribute = header[1];
    if (lineOut) *lineOut = line;
    return true;
}

std::string_view EditBuffer::line(int line) const {
    const char* text = nullptr;
    int length = 0;
    if (!findLine(line, &text, &length)) return {};
    return std::string_view(text, static_cast<std::size_t>(length));
}
