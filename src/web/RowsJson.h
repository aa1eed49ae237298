#pragma once

#include "RowsSnapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace web {

// The rows as /rows.json answers them (docs/web.md gives the schema):
// readAt, failure, columns, rows. `failure` stands in for the snapshot's own
// when given (a read that has not answered is said over the last one's).
std::string rowsJson(const RowsSnapshot& snapshot, const std::optional<std::string>& failure);

// A JSON string literal of UTF-8 text, quotes included.
std::string jsonString(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS.mmm", ISO 8601 local time.
std::string isoLocalTime(engine::DateTime at);

} // namespace web
