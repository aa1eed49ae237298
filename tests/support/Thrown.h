#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace testsupport {

// Runs `action` and returns the Error it throws; records a failure when it
// throws nothing or something else.
template <typename Error, typename Action>
std::optional<Error> thrown(Action&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "threw something other than the expected error: " << e.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "expected an error, nothing was thrown";
    return std::nullopt;
}

} // namespace testsupport
