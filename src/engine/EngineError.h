#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// An error the database engine reports to its user: a message meant to be shown
// as it is. The engine raises it bare; a caller that knows which component was at
// work (a table, a query) can put that name in front with withComponent().
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
    explicit EngineError(const char* message) : std::runtime_error(message) {}

    // The same error with "<component>: " in front of its message.
    [[nodiscard]] EngineError withComponent(std::string_view component) const
    {
        std::string message(component);
        message += ": ";
        message += what();
        return EngineError(message);
    }
};

} // namespace engine
