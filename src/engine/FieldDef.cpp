/*
 * Sorts declared kinds and stored column types into families, and gives both the names used in
 * binding messages. The two familyOf overloads bring either side to one Family, which sameFamily
 * then compares. A new kind or column type needs a case in its overload and in its name function;
 * the switches have no default label, so a compiler that warns about unhandled enumerators can
 * point to a missed one.
 */
#include "FieldDef.h"

namespace engine {

namespace {

// No declared kind maps to Bcd or Bytes, so columns of those families match none of the declared
// kinds.
enum class Family { Text, Integer, Logical, Floating, DateTime, Blob, Bcd, Bytes };

Family familyOf(DeclaredKind kind)
{
    switch (kind) {
    case DeclaredKind::Text: return Family::Text;
    case DeclaredKind::Date: return Family::DateTime;
    case DeclaredKind::Logical: return Family::Logical;
    case DeclaredKind::AutoInc: return Family::Integer;
    case DeclaredKind::Number: case DeclaredKind::Money: return Family::Floating;
    case DeclaredKind::Memo: return Family::Blob;
    }
    // Reached only by a value outside the enumerators, since the cases above cover them all.
    return Family::Bytes;
}

Family familyOf(paradox::FieldType type)
{
    using paradox::FieldType;
    switch (type) {
    case FieldType::Alpha: return Family::Text;
    // An AutoInc field can therefore be read from a Short or Long column too.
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

std::string_view declaredTypeName(DeclaredKind kind)
{
    switch (kind) {
    case DeclaredKind::Text: return "String";
    case DeclaredKind::Date: return "Date";
    case DeclaredKind::Logical: return "Boolean";
    case DeclaredKind::AutoInc: return "AutoInc";
    case DeclaredKind::Number: return "Float";
    case DeclaredKind::Money: return "Currency";
    case DeclaredKind::Memo: return "Memo";
    }
    return "Unknown";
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

bool sameFamily(DeclaredKind kind, paradox::FieldType stored)
{
    // Date against Timestamp is DateTime on both sides and passes; Number against Long is Floating
    // against Integer and fails.
    return familyOf(kind) == familyOf(stored);
}

} // namespace engine
