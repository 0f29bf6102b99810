#pragma once
// Typed fields of a packed, fixed-size binary record. Each field knows where
// its value lies (byte offset, width, optional bit position and mask), how to
// read and write it, show it as text, read it back from text, build a sort key
// from it and what kind of editor suits it. Field types are registered by name
// ("int", "string", "enum") so that field-description files can name them.
//
// A record is a byte block owned by the caller; a field never checks that its
// bytes lie inside it (the field table rejects descriptions that reach past
// the record the consumer allocates).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FieldDescriptionReader;

// One constant of an enumerated field: (name, value).
using EnumConstant = std::pair<std::string, int>;
using EnumConstants = std::vector<EnumConstant>;

// What kind of editor suits a field.
struct FieldEditInfo {
    enum Kind { OnOff = 0, Choice = 1, Number = 2, Text = 3 };
    int kind = Number;
    // Choice fields: the constants sorted by name without regard to case.
    EnumConstants choices;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
};

class BaseField {
public:
    virtual ~BaseField() = default;

    // Stores the value's low 1, 2 or 4 bytes at `offset`.
    virtual void set(void* record, std::uint32_t value) const;
    // Reads 1, 2 or 4 bytes at `offset`, zero-extended.
    virtual std::uint32_t get(const void* record) const;
    virtual void editInfo(FieldEditInfo& out) const;
    virtual void setBitField(int bitOffset, std::uint32_t mask);
    virtual int typeSize() const { return 4; }
    virtual std::string text(const void* record) const;
    virtual std::string valueText(int value) const;
    virtual std::string sortKey(const void* record, bool descending) const;
    virtual std::string displayText(const void* record) const { return text(record); }
    virtual void fromText(const char* text, void* record) const;
    // Reads the type's arguments from the description line; false on a syntax
    // error. Plain integers take none.
    virtual bool define(FieldDescriptionReader& reader);
    virtual int intValue(const void* record) const;
    virtual void setIntValue(int value, void* record) const;

    bool isBitField() const { return mask != 0; }

    int offset = 0;          // byte offset of the value in the record
    int width = 0;           // bytes read and written
    int bitOffset = 0;       // bit position of a bit field
    std::uint32_t mask = 0;  // 0 for a whole value, else the mask after shifting
    int visible = 1;         // 0 when the description says HIDE
};

class IntField : public BaseField {
public:
    int typeSize() const override;
};

class StringField : public BaseField {
public:
    int typeSize() const override;
    void editInfo(FieldEditInfo& out) const override;
    std::string text(const void* record) const override;
    std::string sortKey(const void* record, bool descending) const override;
    void fromText(const char* text, void* record) const override;
    bool define(FieldDescriptionReader& reader) override;
    int intValue(const void*) const override { return 0; }
    void setIntValue(int, void*) const override {}
};

class EnumField : public StringField {
public:
    void set(void* record, std::uint32_t value) const override;
    std::uint32_t get(const void* record) const override;
    void editInfo(FieldEditInfo& out) const override;
    int typeSize() const override;
    std::string text(const void* record) const override;
    std::string valueText(int value) const override;
    void fromText(const char* text, void* record) const override;
    bool define(FieldDescriptionReader& reader) override;
    int intValue(const void* record) const override;
    void setIntValue(int value, void* record) const override;

    void setConstants(EnumConstants list, int last);

    // Width in bits given in the description ("enum[w]"), 0 when none.
    int bitWidth = 0;
    EnumConstants constants;  // in file order
    int lastValue = -1;       // value of the last constant

private:
    // The constant's name for v, or null. Only values below the number of
    // constants are looked up.
    const std::string* constantName(int v) const;
};

// One registry entry: a field type a description file can name.
struct FieldType {
    using Factory = std::unique_ptr<BaseField> (*)();
    // Registers the entry at the head of the list (after the built-in types,
    // which are always registered first).
    FieldType(const char* name, Factory factory, int size);

    FieldType* next = nullptr;
    const char* name;
    int size;
    Factory factory;

private:
    struct BuiltIn {};
    FieldType(BuiltIn, const char* name, Factory factory, int size);
    friend FieldType* fieldTypeList();
};

// Head of the registry: "enum", "string", "int", then types registered later
// in front of them. The built-in types are registered on the first call, so
// nothing depends on the order of static initialisation.
FieldType* fieldTypeList();

// A new field of the type called `name` (exact, case-sensitive), or null.
std::unique_ptr<BaseField> findFieldType(const std::string& name);
