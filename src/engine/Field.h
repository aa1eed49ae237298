#pragma once

#include "DateTime.h"
#include "FieldDef.h"

#include <cstdint>
#include <string>

namespace engine {

class Table;

// A declared field bound to a stored column. It reads the value of the row
// that is current in its table: the table's current row, or the window row a
// grid has made current while it paints.
class Field {
public:
    Field(Table& table, FieldDef def, std::size_t column, paradox::FieldType storedType);

    const std::string& fieldName() const { return m_def.name; }
    DeclaredKind kind() const { return m_def.kind; }
    const FieldDef& def() const { return m_def; }
    int size() const { return m_def.size; }
    std::size_t column() const { return m_column; }
    paradox::FieldType storedType() const { return m_storedType; }
    // Binds the field to another column of its table (the table was opened
    // again on a new layout); a memo takes the size its new column reports.
    void rebind(std::size_t column, paradox::FieldType storedType, int size);

    // Blank, or no current row.
    bool isNull() const;
    // Text: the whole stored text; logical "True"/"False"; date YYYY-MM-DD;
    // numbers in their shortest form; blank is the empty text.
    std::string asString() const;
    // A date field is midnight of its day; blank is 0.
    DateTime asDateTime() const;
    bool asBoolean() const;      // blank is false
    double asFloat() const;      // blank is 0
    std::int32_t asInteger() const;
    // The day number (0001-01-01 = 1) of a date field; 0 when blank.
    std::int32_t asDay() const;

private:
    Table& m_table;
    FieldDef m_def;
    std::size_t m_column;
    paradox::FieldType m_storedType;
};


} // namespace engine
