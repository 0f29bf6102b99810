#pragma once
// The rows and columns of an exported file against the grids of the open
// document, read apart from the export code: the file's rows as its format
// marks them (a line of separated values, an HTML table row, an RTF table
// row) with the text of each field or cell, and each page's grid as the
// document's model holds it, cell text by row and column. A page is in a
// file when every row of its grid that holds text is found, in order, in
// rows of the file that follow one another, each with the grid row's texts
// side by side (a row may carry more around them: a record's code, a
// heading). Empty cells are left out on both sides: a cell a span covers
// is written as nothing, or not at all.

#include <string>
#include <vector>

class CTabvane32Doc;
class ZunaPage;

using TextRows = std::vector<std::vector<std::string>>;

// The rows of an exported file by its extension (.csv, .htm, .html, .rtf),
// each the texts of its fields or cells, trimmed, the empty ones left out;
// rows without text are left out.
TextRows exportedRows(const std::string& path, const std::string& bytes);

// The rows of the page's grids, each the texts of its cells by column,
// trimmed, the empty ones left out; rows without text are left out. With
// joinHeadings, as the CSV and HTML exports write them: a column heading
// over two lines, not parted by a top border, is its lines joined by a blank
// in its lower cell.
TextRows gridRows(const ZunaPage& page, bool joinHeadings = false);

// "" when the grid's rows are found in rows, else the first grid row that is
// not after the most found in order, with the row found in its place;
// found gets how many were.
std::string gridRowsMissing(const TextRows& grid, const TextRows& rows,
                            std::size_t* found = nullptr);
