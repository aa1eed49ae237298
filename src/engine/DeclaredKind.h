#pragma once

#include "FieldType.h"

#include <string_view>

namespace engine {

// The kinds a table's fields are declared with. The job schema declares its
// fields in them, a table binds each to a stored column of its family, and the
// filter compares fields by them.
enum class DeclaredKind { Text, Date, Logical, AutoInc, Number, Money, Memo };

// The Paradox column a field of the kind is made as: Alpha, Date, Logical,
// AutoInc, Number, Money, Memo.
paradox::FieldType columnType(DeclaredKind kind);

// The names used in binding messages: the stored types' names ("String",
// "SmallInt", "Integer", "Time", "DateTime", "BCD", ...), and for a declared
// kind the name of its own column ("String", "Date", "Boolean", "AutoInc",
// "Float", "Currency", "Memo").
std::string_view storedTypeName(paradox::FieldType type);
std::string_view declaredTypeName(DeclaredKind kind);

// Whether a stored column can be read as a declared kind: the column must
// belong to the family of the kind's own column (text; integer; logical;
// floating; date-time; BLOB). BCD and bytes are families of their own.
bool sameFamily(DeclaredKind kind, paradox::FieldType stored);

} // namespace engine
