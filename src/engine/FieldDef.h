#pragma once

#include "FieldType.h"

#include <string>
#include <string_view>

namespace engine {

// The kinds a table's fields are declared with.
enum class DeclaredKind { Text, Date, Logical, AutoInc, Number, Money, Memo };

// One declared field of a table component.
struct FieldDef {
    std::string name;
    DeclaredKind kind;
    int size = 0;          // text: characters (20 when undeclared); memo: replaced by the store's
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
};

// The names used in binding messages: "String", "Date", "Boolean", "AutoInc",
// "Float", "Currency", "Memo" for declared kinds, and the stored types'
// names ("SmallInt", "Integer", "Time", "DateTime", "BCD", ...).
std::string_view declaredTypeName(DeclaredKind kind);
std::string_view storedTypeName(paradox::FieldType type);

// Whether a stored column can be read as a declared kind: both must belong to
// one family (text; integer; logical; floating; date-time; BLOB). BCD and
// bytes are families of their own.
bool sameFamily(DeclaredKind kind, paradox::FieldType stored);

} // namespace engine
