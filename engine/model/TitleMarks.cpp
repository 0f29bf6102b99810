#include "engine/model/TitleMarks.h"

namespace {
const std::string kModified = " *";
const std::string kPreview = " <Print Preview>";
}  // namespace

std::string titleWithMarks(const std::string& title, bool modified, bool printPreview) {
    std::string t = title;
    auto both = t.find(kModified + kPreview);
    if (both != std::string::npos) t.erase(both);
    auto preview = t.find(kPreview);
    if (preview != std::string::npos) t.erase(preview);
    if (t.size() >= kModified.size() &&
        t.compare(t.size() - kModified.size(), kModified.size(), kModified) == 0)
        t.erase(t.size() - kModified.size());
    if (modified) t += kModified;
    if (printPreview) t += kPreview;
    return t;
}
