#pragma once
// The numbered property records shared by documents and templates: a document
// carries them as lines "C<n>=<value>", a template as "K<n>=<value>", with the
// same numbers, members and value formats. Both writers list the numbers in
// their own order; both readers hand every C or K line here.
//
// Also here: the contents layout record (n = 49), built in memory from the
// contents pane's columns and applied back to them, and the interface through
// which the contents pane's frame gives and takes its split layout (n = 53).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTabvane32Doc;

// What the frame around a document's contents pane offers to the records: the
// splitter layout (0 contents pane hidden, 1 left of the view, 2 above it),
// carried in the files unchanged. The contents pane
// implements it beside DocumentObserver; a document without such a pane
// neither writes nor applies the layout.
class ContentsPaneLayout {
public:
    virtual ~ContentsPaneLayout() = default;
    virtual int splitOrientation() const = 0;
    virtual void setSplitOrientation(int layout) = 0;
};

// The order in which the document writer writes its C records after C15
// (C16..C30, C40..C48, C200, C49, C50..C54, C70..C87, C90..C98, C100..C113,
// C120..C125) and the template writer its K records (K21..K29, K200, K30,
// K40..K49, K52..K54, K70..K87, K90..K98, K100..K113, K120..K125).
const std::vector<int>& documentPropertyOrder();
const std::vector<int>& templatePropertyOrder();

// Appends the record of property n, "<letter><n>=<value>" and lineEnd, with
// letter 'C' (documents) or 'K' (templates). Writes nothing for a number the
// form does not carry, for the contents layout when it is empty, and for the
// split layout when the document has no contents pane.
void appendPropertyRecord(std::string& out, CTabvane32Doc& doc, char letter, int n,
                          const char* lineEnd);

// Applies a record "<letter><n>=<value>" given from the byte after the
// letter (line end already removed). False when the line names a number the
// form does not read; such lines are ignored. A value the document cannot
// use (a zoom that is not a number above 0) leaves the property as it was and
// sets *damage to what is wrong, for the reader to call the file damaged.
bool readPropertyRecord(CTabvane32Doc& doc, char letter, const char* afterLetter,
                        std::string* damage = nullptr);

// A zoom as a file gives it: true with the value when it is a finite number
// above 0, else false (text that is no number, 0, a negative, inf or nan).
bool readZoom(const char* text, double& zoom);
inline constexpr const char* kBadZoom = "a zoom that is not a number above 0";

// The substitution list of a document's M record or a template's U record,
// its entries separated by ';': replaces the document's substitutions. An
// empty list changes nothing.
void readSubstitutionList(CTabvane32Doc& doc, const char* list);

// The pattern records C0..C13 / K0..K13 in one go, each "<letter><i>=<text>".
void appendPatternRecords(std::string& out, const CTabvane32Doc& doc, char letter,
                          const char* lineEnd);

// The contents pane's columns as one record value: the object-heading lines
// (field name, heading, width, value) joined with '"' as quote and '|' as
// separator. Empty when there are no columns.
std::string contentsLayoutText(const CTabvane32Doc& doc);
// Replaces the contents columns by those of a record value and keeps them as
// the user's CONTENTS.HDG, as a column change in the pane does; a CONTENTS.HDG
// refused in this run is left as it is, and the columns hold for this document
// only. An empty value changes nothing.
void applyContentsLayout(CTabvane32Doc& doc, std::string_view text);

// A text as a record value: line feeds and CRs left out, so that a value can
// never end its line early and have its rest read as a record of its own.
std::string recordText(std::string_view text);

// Sets the printable area from the margins: the portrait rule (left margin,
// top margin, width less right margin, height less bottom margin), or, with
// turnWithPaper on a landscape page, the margins turned with the paper.
void setPrintAreaFromMargins(CTabvane32Doc& doc, bool turnWithPaper);

// The margins as a document's margin record and a template's M line give them,
// left, top, right and bottom; the bottom one is the logo's border too. The
// printable area follows (setPrintAreaFromMargins).
void readMargins(CTabvane32Doc& doc, const char* p, bool turnWithPaper);
