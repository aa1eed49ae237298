#pragma once

#include "ParadoxTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace paradox {

// Appends the text of one stored value to out: the same text as
// valueText(table.value(row, field)), but the fixed-size types are decoded
// straight from the record's bytes, with no value or string made for them.
// Throws ParadoxError as value() does.
void appendFieldText(std::string& out, const ParadoxTable& table, std::size_t row, std::size_t field);
// The same for a record of the table whose bytes the caller holds (one a
// scan hands over).
void appendFieldTextIn(std::string& out, const ParadoxTable& table, std::span<const std::uint8_t> record,
                       std::size_t field);

} // namespace paradox
