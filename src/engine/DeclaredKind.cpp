/*
 * Relates the kinds a field is declared with to the column types a table stores. columnType()
 * turns a kind into its column type, and both the name and the family of a kind are taken through
 * it, so the declared and the stored side share one list of names and one of families. No state is
 * kept.
 */
#include "DeclaredKind.h"

namespace engine {

namespace {

// Column types that count as alike when a declaration is compared with a table; size and exact
// format within a family do not matter.
enum class Family { Text, Integer, Logical, Floating, DateTime, Blob, Bcd, Bytes };

Family familyOf(paradox::FieldType type)
{
    using paradox::FieldType;
    switch (type) {
    case FieldType::Alpha: return Family::Text;
    case FieldType::Short: case FieldType::Long: case FieldType::AutoInc: return Family::Integer;
    case FieldType::Logical: return Family::Logical;
    case FieldType::Number: case FieldType::Money: return Family::Floating;
    case FieldType::Date: case FieldType::Time: case FieldType::Timestamp: return Family::DateTime;
    case FieldType::Memo: case FieldType::Blob: case FieldType::FmtMemo: case FieldType::Ole:
    case FieldType::Graphic: return Family::Blob;
    case FieldType::Bcd: return Family::Bcd;
    case FieldType::Bytes: return Family::Bytes;
    }
    return Family::Bytes;
}

} // namespace

paradox::FieldType columnType(DeclaredKind kind)
{
    using paradox::FieldType;
    switch (kind) {
    case DeclaredKind::Text: return FieldType::Alpha;
    case DeclaredKind::Date: return FieldType::Date;
    case DeclaredKind::Logical: return FieldType::Logical;
    case DeclaredKind::AutoInc: return FieldType::AutoInc;
    case DeclaredKind::Number: return FieldType::Number;
    case DeclaredKind::Money: return FieldType::Money;
    case DeclaredKind::Memo: return FieldType::Memo;
    }
    // A kind that no case names becomes Bytes, so it is also named Bytes and compared as the Bytes
    // family.
    return FieldType::Bytes;
}

std::string_view storedTypeName(paradox::FieldType type)
{
    using paradox::FieldType;
    switch (type) {
    case FieldType::Alpha: return "String";
    case FieldType::Date: return "Date";
    case FieldType::Short: return "SmallInt";
    case FieldType::Long: return "Integer";
    case FieldType::Money: return "Currency";
    case FieldType::Number: return "Float";
    case FieldType::Logical: return "Boolean";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
    case FieldType::FmtMemo: return "FmtMemo";
    case FieldType::Ole: return "ParadoxOle";
    case FieldType::Graphic: return "Graphic";
    case FieldType::Time: return "Time";
    case FieldType::Timestamp: return "DateTime";
    case FieldType::AutoInc: return "AutoInc";
    case FieldType::Bcd: return "BCD";
    case FieldType::Bytes: return "Bytes";
    }
    return "Unknown";
}

std::string_view declaredTypeName(DeclaredKind kind)
{
    return storedTypeName(columnType(kind));
}

// Looser than equal types: a Number matches a stored Money column, both Floating, and an AutoInc
// matches a Short, but a Number does not match a Long, which is Integer.
bool sameFamily(DeclaredKind kind, paradox::FieldType stored)
{
    return familyOf(columnType(kind)) == familyOf(stored);
}

} // namespace engine
