/*
 * Checks how the engine's exception builds its message: withComponent() returns a new error with
 * the component name and a colon in front, the original keeps its text, and handlers for
 * std::runtime_error see the full message.
 */
#include "EngineError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(EngineError, CarriesItsMessageAndCanNameTheComponent)
{
    const engine::EngineError bare("Field 'Colour' not found");
    EXPECT_STREQ(bare.what(), "Field 'Colour' not found");

    const engine::EngineError named = bare.withComponent("OrderHead");
    EXPECT_STREQ(named.what(), "OrderHead: Field 'Colour' not found");
    EXPECT_STREQ(bare.what(), "Field 'Colour' not found");

    // Callers that only know std::runtime_error still see the message.
    try {
        throw named;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "OrderHead: Field 'Colour' not found");
    }
}

} // namespace
