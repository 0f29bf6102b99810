/*
 * Reads and writes the typed values of a packed little-endian record, turning them to and from
 * text, sort keys and editor hints. BaseField works on whole values of 1, 2 or 4 bytes through
 * readWord and writeWord. StringField treats its bytes as fixed-width text. EnumField adds named
 * constants and bit fields, using the mask and shift kept by setBitField. The field types form a
 * linked list with its head in a function-local static; findFieldType walks that list and builds a
 * new field with the factory of the matching entry.
 */
#include "windoc/BaseField.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Cp1252.h"
#include "platform/TypedNumber.h"
#include "windoc/FieldDescriptionReader.h"

namespace {

// Whole values are 1, 2 or 4 bytes, little-endian as the records were on disk.
int valueBytes(int width) {
    // Any width other than 1 or 2, including 0 or 3, is read and written as 4 bytes.
    return width == 1 || width == 2 ? width : 4;
}

std::uint32_t readWord(const void* record, int offset, int width) {
    const auto* p = static_cast<const unsigned char*>(record) + offset;
    std::uint32_t v = 0;
    // Bytes are gathered from the highest down, so the bytes 0x34,0x12 at width 2 give 0x1234.
    for (int i = valueBytes(width) - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void writeWord(void* record, int offset, int width, std::uint32_t v) {
    auto* p = static_cast<unsigned char*>(record) + offset;
    // Stores the low byte first and drops whatever lies above the width: 0x1FF written at width 1
    // stores 0xFF.
    for (int i = 0; i < valueBytes(width); ++i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

std::string decimal(int v) {
    return std::to_string(v);
}

std::string orBlank(std::string s) {
    return s.empty() ? std::string(" ") : s;
}

// The position of the highest set bit, counted from 1: 0x1C gives 5, and 0 gives 0.
int bitLength(std::uint32_t m) {
    int k = 0;
    for (; m; m >>= 1) ++k;
    return k;
}

std::uint32_t lowBits(int k) {
    // Shifting a 32-bit 1 by 32 is undefined, so a full word is handled apart.
    return k >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << k) - 1;
}

}  // namespace

// ---- BaseField / IntField

void BaseField::set(void* record, std::uint32_t value) const {
    writeWord(record, offset, width, value);
}

std::uint32_t BaseField::get(const void* record) const {
    return readWord(record, offset, width);
}

void BaseField::editInfo(FieldEditInfo& out) const {
    out.choices.clear();
    out.minimum = 0;
    if (mask == 1) {
        out.kind = FieldEditInfo::OnOff;
        out.maximum = 1;
        return;
    }
    out.kind = FieldEditInfo::Number;
    // A bit field's largest value comes from its unshifted mask: mask 0x7 gives 7. A whole 2-byte
    // value gives 65535.
    if (mask != 0)
        out.maximum = lowBits(bitLength(mask));
    else
        out.maximum = lowBits(8 * valueBytes(width));
}

void BaseField::setBitField(int bits, std::uint32_t m) {
    bitOffset = bits;
    mask = m;
}

std::string BaseField::text(const void* record) const {
    return decimal(static_cast<int>(get(record)));
}

std::string BaseField::valueText(int value) const {
    return decimal(value);
}

std::string BaseField::sortKey(const void* record, bool descending) const {
    std::uint32_t v = get(record);
    if (descending) v = ~v;
    char key[16];
    // Nine zero-padded hex digits make string order match numeric order: 10 becomes "00000000a".
    // Complementing the value first makes the larger values sort first.
    std::snprintf(key, sizeof key, "%09x", static_cast<unsigned>(v));
    return key;
}

// Text that is not a number stores 0. Null is read as empty text.
void BaseField::fromText(const char* text, void* record) const {
    set(record, static_cast<std::uint32_t>(std::atoi(text ? text : "")));
}

bool BaseField::define(FieldDescriptionReader&) {
    return true;
}

int BaseField::intValue(const void* record) const {
    return static_cast<int>(get(record));
}

void BaseField::setIntValue(int value, void* record) const {
    set(record, static_cast<std::uint32_t>(value));
}

// ---- StringField

void StringField::editInfo(FieldEditInfo& out) const {
    out.kind = FieldEditInfo::Text;
    out.choices.clear();
    out.minimum = out.maximum = 0;
}

std::string StringField::text(const void* record) const {
    const char* p = static_cast<const char*>(record) + offset;
    // strnlen stops at the width, so a text that fills the field with no terminator is still read
    // safely.
    return orBlank(std::string(p, strnlen(p, static_cast<std::size_t>(width))));
}

std::string StringField::sortKey(const void* record, bool descending) const {
    // Windows-1252 letters fold too, so accented titles sort with their capitals.
    std::string key = platform::toUpper1252(text(record));
    // Numbers sort by value: a text of digits, signs and points becomes a
    // fixed-width number. A text of zero value keeps its text.
    if (!key.empty() && key.find_first_not_of("0123456789+-.") == std::string::npos) {
        // "007" becomes 7, then a 30-character zero-padded number, so "7" and "007" get equal
        // keys. "0" and "0.0" keep their own text.
        const double v = platform::atofC(key);
        if (v != 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%030.10f", v);
            key = buf;
        }
    }
    // Complementing every byte reverses byte-by-byte comparison between keys.
    if (descending)
        for (char& c : key) c = static_cast<char>(~static_cast<unsigned char>(c));
    return key;
}

void StringField::fromText(const char* text, void* record) const {
    // strncpy: NUL-padded, and no terminator when the text fills the width.
    char* p = static_cast<char*>(record) + offset;
    const std::size_t n = text ? strnlen(text, static_cast<std::size_t>(width)) : 0;
    if (n) std::memcpy(p, text, n);
    std::memset(p + n, 0, static_cast<std::size_t>(width) - n);
}

// ---- EnumField

void EnumField::set(void* record, std::uint32_t value) const {
    if (!isBitField()) return BaseField::set(record, value);
    std::uint32_t word = readWord(record, offset, width);
    // Clears the field's bits and then inserts the masked value. With mask 0x3, bitOffset 4, word
    // 0xFF and value 1, the word becomes 0xCF and then 0xDF.
    word &= ~(mask << bitOffset);
    word |= (value & mask) << bitOffset;
    writeWord(record, offset, width, word);
}

std::uint32_t EnumField::get(const void* record) const {
    if (!isBitField()) return BaseField::get(record);
    return (readWord(record, offset, width) >> bitOffset) & mask;
}

void EnumField::editInfo(FieldEditInfo& out) const {
    out.kind = FieldEditInfo::Choice;
    out.minimum = 0;
    out.maximum = static_cast<std::uint32_t>(lastValue);
    out.choices = constants;
    // A stable sort keeps names that differ only in case in their file order.
    std::stable_sort(out.choices.begin(), out.choices.end(),
                     [](const EnumConstant& a, const EnumConstant& b) {
                         return platform::compareNoCase(a.first, b.first) < 0;
                     });
}

const std::string* EnumField::constantName(int v) const {
    // Names are looked up only for values below the number of constants; for
    // constants numbered 0, 1, 2 ... in order this is constant v itself.
    if (v < 0 || static_cast<std::size_t>(v) >= constants.size()) return nullptr;
    for (const EnumConstant& c : constants)
        if (c.second == v) return &c.first;
    return nullptr;
}

std::string EnumField::text(const void* record) const {
    return valueText(static_cast<int>(get(record)));
}

std::string EnumField::valueText(int value) const {
    const std::string* name = constantName(value);
    return orBlank(name ? *name : decimal(value));
}

void EnumField::fromText(const char* text, void* record) const {
    const char* t = text ? text : "";
    // An exact, case-sensitive name match comes first. Failing that, text starting with a digit
    // goes through atoi. Anything else stores -1, which set masks down to all ones in a bit field.
    for (const EnumConstant& c : constants)
        if (c.first == t) return set(record, static_cast<std::uint32_t>(c.second));
    if (std::isdigit(static_cast<unsigned char>(t[0])))
        set(record, static_cast<std::uint32_t>(std::atoi(t)));
    else
        set(record, static_cast<std::uint32_t>(-1));
}

int EnumField::intValue(const void* record) const {
    return static_cast<int>(get(record));
}

void EnumField::setIntValue(int value, void* record) const {
    set(record, static_cast<std::uint32_t>(value));
}

void EnumField::setConstants(EnumConstants list, int last) {
    constants = std::move(list);
    lastValue = last;
}

// ---- Registry

namespace {

// As a function-local static, the head is in place before any FieldType constructor runs, whatever
// the order of static initialisation.
FieldType*& registryHead() {
    static FieldType* head = nullptr;
    return head;
}

template <class F>
std::unique_ptr<BaseField> make() {
    return std::make_unique<F>();
}

constexpr int IntTypeSize = 4;
constexpr int StringTypeSize = 0;
constexpr int EnumTypeSize = 4;

}  // namespace

int IntField::typeSize() const {
    return IntTypeSize;
}
int StringField::typeSize() const {
    return StringTypeSize;
}
int EnumField::typeSize() const {
    return EnumTypeSize;
}

// Built-in entries skip fieldTypeList(), since they are constructed inside it and calling it again
// would re-enter the statics being initialised.
FieldType::FieldType(BuiltIn, const char* n, Factory f, int s) : name(n), size(s), factory(f) {
    next = registryHead();
    registryHead() = this;
}

FieldType::FieldType(const char* n, Factory f, int s) : name(n), size(s), factory(f) {
    // Calling fieldTypeList() first registers the built-ins before this entry, so this entry goes
    // in front of them.
    fieldTypeList();
    next = registryHead();
    registryHead() = this;
}

FieldType* fieldTypeList() {
    // Registered on first use, in this order, so the list reads enum, string, int.
    static FieldType intType(FieldType::BuiltIn{}, "int", make<IntField>, IntTypeSize);
    static FieldType stringType(FieldType::BuiltIn{}, "string", make<StringField>, StringTypeSize);
    static FieldType enumType(FieldType::BuiltIn{}, "enum", make<EnumField>, EnumTypeSize);
    return registryHead();
}

std::unique_ptr<BaseField> findFieldType(const std::string& name) {
    // The first name match wins. Because later registrations sit at the head, a later type with
    // the same name hides a built-in one. Each match builds a new field.
    for (FieldType* t = fieldTypeList(); t; t = t->next)
        if (name == t->name) return t->factory();
    return nullptr;
}
