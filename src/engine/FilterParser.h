#pragma once

#include "FilterExpression.h"

#include <string_view>
#include <vector>

namespace engine::filter {

// Parses a filter text into `out`'s nodes and returns the root's index.
// Throws EngineError with the system's message for text it cannot take.
int parseInto(std::string_view text, const std::vector<FilterField>& fields, FilterExpression& out);

} // namespace engine::filter
