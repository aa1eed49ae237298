#pragma once

#include <exception>
#include <string>

namespace board {

// A failure's class name without its namespaces: "EngineError" for an
// engine::EngineError.
std::string className(const std::exception& e);

} // namespace board
