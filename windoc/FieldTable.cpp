#include "windoc/FieldTable.h"

#include <cctype>
#include <climits>
#include <optional>

#include "baselib/FileBuff.h"
#include "baselib/Require.h"
#include "platform/Cp1252.h"
#include "windoc/FieldDescriptionReader.h"

// ---- FieldDescriptionReader

bool FieldDescriptionReader::readNumber(int& value) {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
        v = v * 10 + (peek() - '0');
        if (v > INT_MAX) return false;
        advance();
    }
    value = static_cast<int>(v);
    return true;
}

bool FieldDescriptionReader::readKeywordTail(bool& hide) {
    hide = false;
    skipBlanks();
    if (!atComment()) {
        std::string word;
        while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_') {
            word += peek();
            advance();
        }
        if (!word.empty() && platform::startsWithNoCase("HIDE", word)) hide = true;
        skipBlanks();
    }
    return atEnd() || atComment();
}

// ---- Field arguments

bool StringField::define(FieldDescriptionReader& r) {
    // "[n]": n bytes of text, n not 0; the character after the number is
    // taken as the closing bracket, whatever it is.
    r.skipBlanks();
    if (r.peek() != '[') return false;
    r.advance();
    r.skipBlanks();
    int n = 0;
    if (!r.readNumber(n) || n == 0) return false;
    r.skipBlanks();
    r.advance();
    width = n;
    return true;
}

namespace {

bool isConstantNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A name in double quotes, the cursor on the opening one; false when the
// line has no closing quote.
bool readQuotedName(FieldDescriptionReader& r, std::string& name) {
    r.advance();
    const std::size_t end = r.line().find('"', r.pos());
    if (end == std::string::npos) return false;
    name = r.line().substr(r.pos(), end - r.pos());
    r.setPos(end + 1);
    return true;
}

// A line of the constant block: the name, optional "= n", then only blanks or
// a comment. "X =" gives 0; a sign is not accepted.
bool readConstant(FieldDescriptionReader& r, int& next, EnumConstants& out) {
    std::string name;
    if (r.peek() == '"') {
        if (!readQuotedName(r, name)) return false;
    } else {
        while (isConstantNameChar(r.peek())) {
            name += r.peek();
            r.advance();
        }
        if (name.empty()) return false;
    }
    r.skipBlanks();
    int value = next;
    if (r.peek() == '=') {
        r.advance();
        r.skipBlanks();
        value = 0;
        if (std::isdigit(static_cast<unsigned char>(r.peek())) && !r.readNumber(value))
            return false;
        r.skipBlanks();
    }
    if (!r.atEnd() && !r.atComment()) return false;
    out.emplace_back(std::move(name), value);
    next = value == INT_MAX ? value : value + 1;
    return true;
}

}  // namespace

bool EnumField::define(FieldDescriptionReader& r) {
    r.skipBlanks();
    if (r.peek() == '[') {
        r.advance();
        r.skipBlanks();
        int w = 0;
        if (!r.readNumber(w) || w < 1 || w > 32) return false;
        r.skipBlanks();
        r.advance();
        bitWidth = w;
    }
    r.skipBlanks();
    if (r.peek() != '{') return false;  // the rest of the '{' line is not looked at

    EnumConstants list;
    int next = 0;
    while (true) {
        if (!r.readLine()) return false;  // end of file inside the block
        r.skipBlanks();
        if (r.atEnd()) return false;  // an empty line inside the block
        if (r.atComment()) continue;
        if (r.peek() == '}') {
            const std::size_t brace = r.pos();
            r.advance();
            bool hide = false;
            if (r.readKeywordTail(hide)) {
                // The keyword after the brace is the field's own; the caller
                // reads it again from here.
                r.setPos(brace + 1);
                break;
            }
            continue;  // a '}' followed by anything else is skipped
        }
        if (!readConstant(r, next, list)) return false;
    }
    const int last = list.empty() ? -1 : list.back().second;
    setConstants(std::move(list), last);
    return true;
}

// ---- FieldTable

namespace {

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '<' || c == '>';
}

bool isNameChar(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// A field's name: quoted, or letters, digits, '_', '<' and '>' not beginning
// with a digit.
bool readFieldName(FieldDescriptionReader& r, std::string& name) {
    if (r.peek() == '"') return readQuotedName(r, name);
    if (!isNameStart(r.peek())) return false;
    while (isNameChar(r.peek())) {
        name += r.peek();
        r.advance();
    }
    return true;
}

// ": type", the type's name beginning with a letter.
bool readTypeName(FieldDescriptionReader& r, std::string& type) {
    r.skipBlanks();
    if (r.peek() != ':') return false;
    r.advance();
    r.skipBlanks();
    if (!std::isalpha(static_cast<unsigned char>(r.peek()))) return false;
    while (std::isalnum(static_cast<unsigned char>(r.peek())) || r.peek() == '_') {
        type += r.peek();
        r.advance();
    }
    return true;
}

// The rest of a field's line, from the colon on: its type, the type's
// arguments and the keyword after them. Null at an error.
std::unique_ptr<BaseField> readFieldDefinition(FieldDescriptionReader& r) {
    std::string type;
    if (!readTypeName(r, type)) return nullptr;
    std::unique_ptr<BaseField> field = findFieldType(type);
    if (!field || !field->define(r)) return nullptr;
    bool hide = false;
    if (!r.readKeywordTail(hide)) return nullptr;
    if (hide) field->visible = 0;
    return field;
}

// Bytes a bit group of b bits closes with.
int groupBytes(int bits) {
    return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

// Where the fields go in the record: in file order, without alignment.
// Enumerations whose bit width is not a whole 1, 2 or 4 bytes share a 4-byte
// word, their group, with the ones after them; the group then takes only the
// bytes its bits need.
class RecordLayout {
public:
    // Places the field and returns where its room ends (a bit field's is the
    // whole word of its group); nothing when it does not fit its group.
    std::optional<std::size_t> place(BaseField& field) {
        auto* en = dynamic_cast<EnumField*>(&field);
        const int w = en ? en->bitWidth : 0;
        if (w == 0) return placeBytes(field);
        return placeBits(field, w);
    }

private:
    std::size_t placeBytes(BaseField& field) {
        if (bits) {
            offset += static_cast<std::size_t>(groupBytes(bits));
            bits = 0;
        }
        const int size = field.typeSize() ? field.typeSize() : field.width;
        field.offset = static_cast<int>(offset);
        field.width = size;
        offset += static_cast<std::size_t>(size);
        return offset;
    }

    std::optional<std::size_t> placeBits(BaseField& field, int w) {
        // A group whose bits fill whole bytes closes before the next field.
        if (bits == 8 || bits == 16 || bits == 32) {
            offset += static_cast<std::size_t>(bits / 8);
            bits = 0;
        }
        const std::uint32_t mask = w == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << w) - 1;
        if (bits) {
            if (bits + w > 32) return std::nullopt;  // a group holds one 4-byte word
            field.offset = static_cast<int>(groupStart);
            field.width = 4;
            field.setBitField(bits, mask);
            bits += w;
            return groupStart + 4;
        }
        if (w == 8 || w == 16 || w == 32) {
            field.offset = static_cast<int>(offset);
            field.width = w / 8;
            offset += static_cast<std::size_t>(w / 8);
            return offset;
        }
        groupStart = offset;
        field.offset = static_cast<int>(offset);
        field.width = 4;
        field.setBitField(0, mask);
        bits = w;
        return groupStart + 4;
    }

    std::size_t offset = 0;  // next free byte
    int bits = 0;            // bits used in the current group
    std::size_t groupStart = 0;
};

}  // namespace

int FieldTable::load(FileBuff& file, std::size_t recordLimit) {
    // Lines of up to 1023 bytes, line end stripped, any LF ends a line.
    FieldDescriptionReader reader(
        [&file](std::string& line) { return file.gets(line, 1024, true, true); });
    return load(reader, recordLimit);
}

int FieldTable::loadText(std::string_view text, std::size_t recordLimit) {
    std::size_t at = 0;
    bool done = text.empty();
    FieldDescriptionReader reader([&](std::string& line) {
        if (done) return false;
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) {
            lf = text.size();
            done = true;
        }
        line.assign(text.substr(at, lf - at));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = lf + 1;
        if (at >= text.size()) done = true;
        return true;
    });
    return load(reader, recordLimit);
}

int FieldTable::load(FieldDescriptionReader& r, std::size_t recordLimit) {
    RecordLayout layout;
    while (r.readLine()) {
        if (r.peek() == '*' || r.peek() == ';') return 0;  // the description ends here
        r.skipBlanks();
        if (r.atEnd() || r.atComment()) continue;

        std::string name;
        if (!readFieldName(r, name)) return 1;
        std::unique_ptr<BaseField> field = readFieldDefinition(r);
        if (!field) return 1;
        const std::optional<std::size_t> end = layout.place(*field);
        if (!end || *end > recordLimit || *end > static_cast<std::size_t>(INT_MAX)) return 1;
        if (*end > m_recordSize) m_recordSize = *end;
        addField(name, std::move(field));
    }
    return 0;
}

void FieldTable::addField(const std::string& name, std::unique_ptr<BaseField> field) {
    if (platform::equalsNoCase(name, "<skip>")) return;
    table.emplace_back(name, std::move(field));
}

void FieldTable::clear() {
    table.clear();
    m_recordSize = 0;
}

int FieldTable::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].first == name) return static_cast<int>(i);
    return -1;
}

std::string FieldTable::fieldText(int idx, const void* record) const {
    TV_REQUIRE((int)idx >= 0 && (int)idx < argc());
    return table[static_cast<std::size_t>(idx)].second->text(record);
}

// ---- DisplayTable

int DisplayTable::value(int i) const {
    TV_REQUIRE(i >= 0 && i < argc());
    return table.value(i);
}

int DisplayTable::recordIndex(int i) const {
    TV_REQUIRE(i >= 0 && i < argc());
    return table.value(i) >> 8;
}

int DisplayTable::rowLines(int i) const {
    return value(i) & 0xFF;
}

void DisplayTable::setRowLines(int i, int n) {
    const int v = value(i);
    if (n > maxLines) n = maxLines;
    if (n < 1) n = 1;
    table.setValue(i, static_cast<ResizeArray::Word>((v & ~0xFF) | n));
}

void DisplayTable::setStartLine(int i, int line) {
    TV_REQUIRE(i >= 0 && static_cast<std::size_t>(i) < m_startLines.size());
    m_startLines[static_cast<std::size_t>(i)] = line;
}

int DisplayTable::startLine(int i) const {
    TV_REQUIRE(i >= 0 && static_cast<std::size_t>(i) < m_startLines.size());
    return m_startLines[static_cast<std::size_t>(i)];
}

std::string FieldTable::sortKey(int idx, const void* record, bool descending) const {
    TV_REQUIRE(idx >= 0 && idx < argc());
    const BaseField* f = field(idx);
    return f ? f->sortKey(record, descending) : std::string();
}

std::string FieldTable::compositeSortKey(const void* record, bool descending,
                                         const std::vector<int>& fieldIndexes) const {
    if (fieldIndexes.empty()) return argc() > 0 ? sortKey(0, record, descending) : std::string();
    std::string key;
    for (int idx : fieldIndexes) {
        const std::string part = idx >= 0 ? sortKey(idx, record, descending) : std::string();
        if (key.empty()) {
            key = part;
        } else {
            key += descending ? '\xFE' : '\x01';
            key += part;
        }
    }
    return key;
}
