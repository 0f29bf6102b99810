/*
 * Writes the contents pane's grid as a CSV file or as an RTF table document, each through a
 * SafeSave temp file that is committed only after all writing succeeded. contentsCsvText walks
 * doc.contents in its stored order and takes each column's text from the grid.
 * writeContentsRtfFile drives RTFGen in a fixed order: open, font table, colour table, style
 * sheet, info, table, close. failed() builds the error result both writers return.
 */
#include "export/ContentsExport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsGrid.h"
#include "export/RTFGen.h"
#include "export/RtfExport.h"
#include "export/TableDocumentExport.h"
#include "platform/Cp1252.h"
#include "platform/SafeSave.h"

PaneContentsTable* paneContentsTableOf(CTabvane32Doc& doc) {
    // dynamic_cast yields null both when contentsView is null and when the view does not implement
    // PaneContentsTable.
    return dynamic_cast<PaneContentsTable*>(doc.contentsView);
}

std::string contentsCsvText(const ContentsGrid& grid, char separator) {
    std::string out;
    const CTabvane32Doc& doc = grid.document();
    const int columns = grid.columns().columns.argc();
    for (int i = 0; i < doc.contents.argc(); ++i) {
        const ContentsObject* entry = doc.contents.object(i);
        for (int c = 0; c < columns; ++c) {
            if (c > 0) out += separator;
            const std::string text = grid.entryCellText(entry, c);
            appendQuotedField(out, text.c_str(), '"', separator, true);
        }
        // CR LF follows every entry, the last included; with no entries the text is empty.
        out += "\r\n";
    }
    return out;
}

RtfContentsTable paneRtfContentsOf(const ContentsGrid& grid) {
    RtfContentsTable table = rtfContentsOf(grid.document());
    // Row i of the document's table is taken to be record i of the grid; only its line count is
    // replaced.
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        table.rows[i].lines = grid.linesOfRecord(static_cast<int>(i));
    return table;
}

std::string contentsExportName(const std::string& documentPath, const std::string& folder,
                               const char* extension) {
    std::string base = std::filesystem::path(documentPath).stem().string();
    // For "C:/data/survey.tab", folder "out" and extension "CSV" the result is
    // "out/survey-Contents.CSV"; an empty stem gives "Untitled-Contents.CSV".
    if (base.empty()) base = "Untitled";
    return (std::filesystem::path(folder) / (base + "-Contents." + extension)).string();
}

namespace {

ContentsExportResult failed(const std::string& path, const std::string& reason) {
    ContentsExportResult r;
    r.path = path;
    r.error = "Can't write '" + path + "'.";
    // A stream failure passes an empty reason, so the message is then just its first sentence.
    if (!reason.empty()) r.error += "\n" + reason;
    return r;
}

}  // namespace

ContentsExportResult writeContentsCsvFile(const ContentsGrid& grid, const std::string& path,
                                          char separator) {
    const std::string text = contentsCsvText(grid, separator);
    platform::SafeSave save(path);
    if (!save.create()) return failed(path, save.error());
    {
        std::ofstream out(save.tempPath(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the check makes a failed flush show in the stream state.
        out.close();
        if (!out) return failed(path, "");
    }
    if (!save.commit()) return failed(path, save.error());
    return {true, path, {}};
}

ContentsExportResult writeContentsRtfFile(const ContentsGrid& grid, const std::string& path) {
    CTabvane32Doc& doc = grid.document();
    TableDocumentExport source(doc);
    platform::SafeSave save(path);
    if (!save.create()) return failed(path, save.error());
    // Always landscape: the wider side of the document's paper is the width.
    const int width = std::max(doc.pageWidth, doc.pageHeight);
    const int height = std::min(doc.pageWidth, doc.pageHeight);
    const auto& m = doc.margins;  // left, right, top, bottom
    RTFGen gen;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // Left and top margins go in as given; right and bottom are turned into edge positions by
    // subtracting from width and height.
    gen.open(save.tempPath(), platform::utf8ToCp1252(folder), "", width, height, m[0], m[2],
             width - m[1], height - m[3]);
    writeRtfFontTable(source, gen, 0, 0);
    gen.writeColourTable();
    gen.writeStyleSheet();
    gen.writeInfo();
    writeRtfTable(gen, paneRtfContentsOf(grid));
    // commit is reached only after gen.close() succeeds, so a failed RTF write never takes the
    // target's name.
    if (!gen.close()) return failed(path, gen.writeFailure());
    if (!save.commit()) return failed(path, save.error());
    return {true, path, {}};
}
