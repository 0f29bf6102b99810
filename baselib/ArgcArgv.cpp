/*
 * Keeps every list item as one word of a ResizeArray: null for an empty text, otherwise a strdup
 * copy owned by the list and released with free. DualArgv lays each pair out as two neighbouring
 * words, the key text at 2i and the value at 2i + 1, and maps the base operations onto that
 * layout. PtrArgv also runs its deleter on each value before the pair goes. Sorting copies the
 * words out, stable-sorts them by key and writes them back, and the file, directory and field
 * helpers build their lists through add.
 */
#include "baselib/ArgcArgv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "baselib/Directory.h"
#include "baselib/FileBuff.h"
#include "baselib/TextFields.h"
#include "platform/Cp1252.h"

namespace {

int fillSink(const ListData& list, ListSink& sink, int from) {
    sink.resetContent();
    // A negative from counts as 0; the return is the whole count, whatever from is.
    for (int i = from < 0 ? 0 : from; i < list.argc(); ++i) sink.addString(list.argv(i));
    return list.argc();
}

}  // namespace

int ListData::fillComboBox(ListSink& combo, int from) const {
    return fillSink(*this, combo, from);
}

int ListData::fillListBox(ListSink& listBox, int from) const {
    return fillSink(*this, listBox, from);
}

// ---------------------------------------------------------------------------

ArgcArgv::~ArgcArgv() {
    ArgcArgv::clear();
}

ArgcArgv::Word ArgcArgv::copyText(const char* text) {
    // Null and empty texts both become the null word, which textOf reads back as "".
    if (!text || !*text) return 0;
    char* copy = ::strdup(text);
    if (!copy) throw std::bad_alloc();
    return reinterpret_cast<Word>(copy);
}

void ArgcArgv::freeText(Word w) {
    std::free(reinterpret_cast<char*>(w));
}

const char* ArgcArgv::argv(int i) const {
    TV_REQUIRE(i >= 0 && i < store.argc());
    return textOf(store.at(i));
}

void ArgcArgv::add(const char* text) {
    store.add(copyText(text));
}

void ArgcArgv::set(const char* text, int i) {
    TV_REQUIRE(i >= 0 && i < store.argc());
    // The copy is made before the old text is freed: a failed strdup leaves item i as it was, and
    // text may even point into item i itself.
    Word copy = copyText(text);
    freeText(store.at(i));
    store.at(i) = copy;
}

void ArgcArgv::remove(int i) {
    TV_REQUIRE(i >= 0 && i < store.argc());
    freeText(store.at(i));
    store.remove(i);
}

void ArgcArgv::clear() {
    for (int i = 0; i < store.argc(); ++i) freeText(store.at(i));
    store.clear();
}

ArgcArgv::Word* ArgcArgv::itemAddress(int i) {
    TV_REQUIRE(i >= 0 && i < store.argc());
    return &store.at(i);
}

void ArgcArgv::sortWords(int from, int count, int stride, bool noCase) {
    if (from < 0) from = 0;
    // Fewer than two items from `from` on leave nothing to sort: with count 5 and from 4, 5 >= 5
    // returns at once.
    if (from + 1 >= count) return;
    using Run = std::pair<Word, Word>;
    std::vector<Run> runs;
    Word* w = store.words();
    for (int i = from; i < count; ++i)
        runs.emplace_back(w[i * stride], stride > 1 ? w[i * stride + 1] : 0);
    // The stable sort keeps equal keys in their old order.
    std::stable_sort(runs.begin(), runs.end(), [noCase](const Run& a, const Run& b) {
        const char* x = textOf(a.first);
        const char* y = textOf(b.first);
        return noCase ? platform::compareNoCase(x, y) < 0 : std::strcmp(x, y) < 0;
    });
    for (int i = from; i < count; ++i) {
        // runs begins at item from, hence the index i - from.
        w[i * stride] = runs[static_cast<std::size_t>(i - from)].first;
        if (stride > 1) w[i * stride + 1] = runs[static_cast<std::size_t>(i - from)].second;
    }
}

void ArgcArgv::sort(int from) {
    sortWords(from, argc(), 1, false);
}

void ArgcArgv::sortNoCase(int from) {
    sortWords(from, argc(), 1, true);
}

int ArgcArgv::find(const char* text, int from) const {
    if (!text) return 0;
    for (int i = from < 0 ? 0 : from; i < argc(); ++i)
        if (std::strcmp(argv(i), text) == 0) return i + 1;
    return 0;
}

int ArgcArgv::findNoCase(const char* text, int from) const {
    if (!text) return 0;
    for (int i = from < 0 ? 0 : from; i < argc(); ++i)
        if (platform::equalsNoCase(argv(i), text)) return i + 1;
    return 0;
}

int ArgcArgv::load(const char* name) {
    if (!name) return 0;
    // The list is emptied before the open, so a file that cannot be opened leaves it empty.
    clear();
    FileBuff file(name, "rb", 4096);
    if (!file.isOpen()) return 0;
    char line[1024];
    while (file.gets(line, sizeof line, true, false)) add(line);
    file.close();
    return 1;
}

int ArgcArgv::save(const char* name) const {
    if (!name) return 0;
    FileBuff file(name, "wb", 4096);
    if (!file.isOpen()) return 0;
    for (int i = 0; i < argc(); ++i) {
        const char* text = argv(i);
        // The first failed write closes the file and gives 0.
        if (file.write(text, static_cast<int>(std::strlen(text))) < 0 ||
            file.write("\r\n", 2) < 0) {
            file.close();
            return 0;
        }
    }
    // A close that fails makes the save fail too.
    return file.close() == 0 ? 1 : 0;
}

int ArgcArgv::addDirectory(const char* pattern, unsigned filter,
                           const std::function<int(const char*)>& callback) {
    // A null pattern adds nothing and reports the current count.
    if (!pattern) return argc();
    DirectoryIterator it;
    for (bool ok = it.findFirst(pattern); ok; ok = it.findNext()) {
        if (!it.matches(filter)) continue;
        if (callback && !callback(it.name().c_str())) continue;
        add(it.name().c_str());
    }
    return argc();
}

int ArgcArgv::split(const char* text, char quote, char separator, bool trim) {
    clear();
    const char* cursor = text ? text : "";
    for (;;) {
        std::string field = readField(cursor, quote, separator, trim);
        add(field.c_str());
        // readField leaves the cursor on the NUL or on the separator after the field. Skipping
        // that separator and looping once more is what turns a trailing separator into a final
        // empty item: "a,b," gives a, b and "".
        if (*cursor == '\0') break;
        if (*cursor == separator) ++cursor;
    }
    return argc();
}

std::string ArgcArgv::join(int from, char quote, char separator) const {
    std::string out;
    for (int i = from < 0 ? 0 : from; i < argc(); ++i) {
        // The separator goes before each item except the first one joined.
        if (i > (from < 0 ? 0 : from)) out.push_back(separator);
        appendQuotedField(out, argv(i), quote, separator, false);
    }
    return out;
}

// ---------------------------------------------------------------------------

DualArgv::~DualArgv() {
    DualArgv::clear();
}

const char* DualArgv::argv(int i) const {
    TV_REQUIRE(i >= 0 && i < argc());
    // Keys sit at even words; argc() here is half the store.
    return textOf(store.at(2 * i));
}

void DualArgv::sort(int from) {
    sortWords(from, argc(), 2, false);
}

void DualArgv::sortNoCase(int from) {
    sortWords(from, argc(), 2, true);
}

ArgcArgv::Word* DualArgv::itemAddress(int i) {
    TV_REQUIRE(i >= 0 && i < argc());
    return &store.at(2 * i);
}

void DualArgv::remove(int i) {
    TV_REQUIRE(i >= 0 && i < argc());
    freeText(store.at(2 * i));
    // The second remove at the same index takes the value word, which slid down into 2i after the
    // key went.
    store.remove(2 * i);
    store.remove(2 * i);
}

void DualArgv::clear() {
    // Only keys are freed: value words are not owned at this level.
    for (int i = 0; i < argc(); ++i) freeText(store.at(2 * i));
    store.clear();
}

void DualArgv::set(const char* text, int i) {
    TV_REQUIRE(i >= 0 && i < argc());
    Word copy = copyText(text);
    freeText(store.at(2 * i));
    store.at(2 * i) = copy;
}

ArgcArgv::Word DualArgv::value(int i) const {
    TV_REQUIRE(i >= 0 && i < argc());
    return store.at(2 * i + 1);
}

void DualArgv::setValue(int i, Word v) {
    TV_REQUIRE(i >= 0 && i < argc());
    store.at(2 * i + 1) = v;
}

void DualArgv::insert(const char* key, int i, Word v) {
    TV_REQUIRE(i >= 0);
    TV_REQUIRE(i <= argc());
    // Copying the key first means a failed copy leaves the list untouched.
    Word k = copyText(key);
    // Inserting the value and then the key at 2i leaves the key at 2i and the value at 2i + 1.
    store.insert(v, 2 * i);
    store.insert(k, 2 * i);
}

// ---------------------------------------------------------------------------

PtrArgv::~PtrArgv() {
    PtrArgv::clear();
}

void PtrArgv::remove(int i) {
    // The value is destroyed first, while its word is still in the store.
    destroy(value(i));
    DualArgv::remove(i);
}

void PtrArgv::clear() {
    for (int i = 0; i < argc(); ++i) destroy(value(i));
    DualArgv::clear();
}
