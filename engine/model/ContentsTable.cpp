#include "engine/model/ContentsTable.h"

#include <utility>

#include "baselib/FileBuff.h"
#include "baselib/Require.h"
#include "platform/Folders.h"

ContentsObject* ContentsTable::object(int i) const {
    TV_REQUIRE(i >= 0 && i < argc());
    return value(i);
}

void ContentsTable::swap(ContentsTable& other) noexcept {
    std::swap(store, other.store);
}

std::string contentsFieldsPath() {
    return platform::findSupportFile("CONTENTS.DFN");
}

std::string contentsHeadingReadPath() {
    return platform::findSupportFile("CONTENTS.HDG");
}

std::string contentsHeadingWritePath() {
    return platform::userFolder().empty() ? std::string() : platform::userFilePath("CONTENTS.HDG");
}

int ContentsColumns::load() {
    fields.clear();
    columns.clearColumns();
    const std::string dfn = contentsFieldsPath();
    if (dfn.empty()) return -1;
    FileBuff file(dfn, "rb", 4096);
    if (!file.isOpen()) return -1;
    // A description that reaches past the record would make the pane read
    // and write past every entry: it is refused like a syntax error.
    const int result = fields.load(file, sizeof(ContentsObject)) ? 1 : 0;
    const std::string saveName = contentsHeadingWritePath();
    columns.load(contentsHeadingReadPath(), &fields, saveName);
    columns.fileName = saveName;
    file.close();
    return result;
}
