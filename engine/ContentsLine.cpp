#include <algorithm>
#include <cstring>

#include "engine/ContentsLine.h"

namespace {
constexpr std::size_t kBlockBytes = 64 * 1024;
}  // namespace

const char* ContentsLines::store(const ContentsLine& line) {
    const std::string_view texts[] = {line.table, line.title, line.baseDescription, line.base};
    std::size_t need = 0;
    for (std::string_view t : texts) need += t.size() + 1;
    if (m_blocks.empty() || m_blockSize - m_blockUsed < need) {
        // A row longer than a block gets a block of its own size.
        m_blockSize = std::max(kBlockBytes, need);
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    char* out = at;
    for (std::string_view t : texts) {
        std::memcpy(out, t.data(), t.size());
        out += t.size();
        *out++ = '\0';
    }
    m_blockUsed += need;
    return at;
}

void ContentsLines::push_back(const ContentsLine& line) {
    m_rows.push_back(Row{line.page, line.annotated, line.significant, line.pageIndex, store(line)});
}

ContentsLine ContentsLines::operator[](std::size_t i) const {
    const Row& row = m_rows[i];
    ContentsLine line;
    line.page = row.page;
    line.annotated = row.annotated;
    line.significant = row.significant;
    line.pageIndex = row.pageIndex;
    const char* t = row.texts;
    for (std::string* field : {&line.table, &line.title, &line.baseDescription, &line.base}) {
        field->assign(t);
        t += field->size() + 1;
    }
    return line;
}

void ContentsLines::clear() {
    m_rows.clear();
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
}

void ContentsLines::swap(ContentsLines& other) noexcept {
    m_rows.swap(other.m_rows);
    m_blocks.swap(other.m_blocks);
    std::swap(m_blockUsed, other.m_blockUsed);
    std::swap(m_blockSize, other.m_blockSize);
}

std::optional<ContentsLines::Earlier> ContentsLines::lastBefore(int pageIndex) {
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it)
        if (it->pageIndex < pageIndex) return Earlier{it->texts, &it->annotated, &it->significant};
    return std::nullopt;
}
