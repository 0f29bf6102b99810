#include "engine/model/ContentsObject.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout_v<ContentsObject>);

namespace {

template <std::size_t N>
void copyField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text) std::memcpy(field, text, strnlen(text, N - 1));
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
