#include "engine/model/ContentsObject.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout_v<ContentsObject>);

namespace {

// The text cut to the field, without the blanks that end it (a table number
// cut out of "TABLE 1 ... PAGE 1" would keep some thirty).
template <std::size_t N>
void copyField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (!text) return;
    std::size_t n = strnlen(text, N - 1);
    while (n > 0 && text[n - 1] == ' ') --n;
    std::memcpy(field, text, n);
}

}  // namespace

ContentsObject::ContentsObject(const char* pageText, const char* table, const char* title,
                               const char* baseDescription, const char* base, int annotatedMark,
                               int significantMark, int index, const char* exportTitleText,
                               const char* annotationText)
    : Page(pageText ? std::atoi(pageText) : 0),
      annotated(annotatedMark),
      significant(significantMark),
      pageIndex(index) {
    copyField(Table, table);
    copyField(Title, title);
    copyField(BaseDescription, baseDescription);
    copyField(Base, base);
    copyField(annotation, annotationText);
    copyField(exportTitle, exportTitleText);
}
