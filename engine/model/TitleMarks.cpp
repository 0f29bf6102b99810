#include "engine/model/TitleMarks.h"

namespace {
const std::string kModified = " *";
const std::string kPreview = " <Print Preview>";
}  // namespace

std::string titleWithMarks(const std::string& title, bool modified, bool printPreview) {
    // Marks only ever end the title: the same letters inside a file's name
    // are the name's own.
    std::string t = title;
    for (const std::string& mark : {kPreview, kModified})
        if (t.ends_with(mark)) t.erase(t.size() - mark.size());
    if (modified) t += kModified;
    if (printPreview) t += kPreview;
    return t;
}
