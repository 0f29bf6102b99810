/*
 * Writes one CSV file page by page. start fixes the list separator and the settings once. Each
 * page's lines become CR LF bytes, appended after a page break, either straight to the file or
 * through a writer thread. finish waits for that thread, adds the smart end line and commits the
 * file. After a write fails, pages are still counted but no longer written.
 */
#include "export/CsvStream.h"

#include <utility>
#include <vector>

#include "engine/model/ZunaTable.h"
#include "export/GeneratorOutput.h"
#include "export/WriteBehind.h"
#include "export/WriteFailure.h"
#include "platform/Host.h"
#include "platform/ListSeparator.h"

CsvStream::CsvStream(std::string path, bool smart) : m_file(std::move(path)), m_smart(smart) {
    m_file.open();
}

CsvStream::~CsvStream() = default;

void CsvStream::writeBehind() {
    if (!m_behind) m_behind = std::make_unique<WriteBehind>(m_file);
}

void CsvStream::start() {
    // A second call keeps the separator and settings of the first, even if they have changed
    // since.
    if (m_settings) return;
    // Looked up once a file: the locale and settings do not change while it
    // is written.
    m_separator = platform::listSeparator();
    m_settings = CsvPageSettings::current();
}

void CsvStream::prepareSymbols(ZunaTable& symbols) {
    symbols.numbered(symbols.intern("EmptyLine"));
}

std::string CsvStream::pageBytes(ZunaPage* page, ZunaTable& symbols) const {
    return crLfText(csvPageLines(page, symbols, m_separator, *m_settings, m_smart));
}

void CsvStream::appendPage(std::string bytes) {
    // The count rises even after a failure, so pages() also counts pages passed over. The break
    // goes only before the second and later pages.
    const bool first = m_pages++ == 0;
    if (m_failed) return;
    if (!first) put(m_smart ? kSmartPageBreak : "\f\r\n");
    put(std::move(bytes));
}

void CsvStream::put(std::string bytes) {
    if (m_behind) {
        m_behind->write(std::move(bytes));
        m_failed = m_behind->failed();
    } else {
        m_file.write(bytes);
        m_failed = !m_file.ok();
    }
}

void CsvStream::writePage(ZunaPage* page, ZunaTable& symbols) {
    start();
    if (m_failed) {
        ++m_pages;
        return;
    }
    appendPage(pageBytes(page, symbols));
}

ExportResult CsvStream::finish() {
    if (m_behind) m_behind->finish();
    if (m_smart) m_file.write(kSmartEndOfFile);
    if (!m_file.commit()) {
        tellWriteFailure(m_file.target(), m_file.reason());
        return ExportResult{false, m_file.target()};
    }
    return ExportResult{true, m_file.target()};
}
