#pragma once

#include "ParadoxTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace paradox {

// Appends the text of one stored value of a record of the table (bytes the
// caller holds, as record() gives or a scan hands over) to out: the same text
// as valueText(table.valueIn(record, field)), but the fixed-size types are
// decoded straight from the record's bytes, with no value or string made for
// them. Throws ParadoxError as valueIn() does.
void appendFieldText(std::string& out, const ParadoxTable& table, std::span<const std::uint8_t> record,
                     std::size_t field);

} // namespace paradox
