#include "FieldType.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using paradox::FieldType;

namespace {

// The bytes a field takes in a record for the size byte its header declares,
// after the format's table of type codes: fixed types take their one size,
// alpha and raw bytes 1-255, a memo at least one byte of text before its
// 10-byte pointer, other blobs at least the pointer, BCD 17 bytes for 0-32
// decimal places.
TEST(FieldType, StoredWidthFollowsTheDeclaredSizeOrRefusesIt)
{
    struct Case {
        FieldType type;
        std::uint8_t size;
        std::optional<std::uint16_t> width;
    };
    const std::vector<Case> cases{
        {FieldType::Alpha, 1, 1},      {FieldType::Alpha, 255, 255}, {FieldType::Alpha, 0, std::nullopt},
        {FieldType::Bytes, 6, 6},      {FieldType::Bytes, 0, std::nullopt},
        {FieldType::Date, 4, 4},       {FieldType::Date, 8, std::nullopt},
        {FieldType::Short, 2, 2},      {FieldType::Short, 4, std::nullopt},  {FieldType::Short, 0, std::nullopt},
        {FieldType::Long, 4, 4},       {FieldType::Long, 2, std::nullopt},
        {FieldType::AutoInc, 4, 4},    {FieldType::AutoInc, 8, std::nullopt},
        {FieldType::Time, 4, 4},       {FieldType::Time, 8, std::nullopt},
        {FieldType::Money, 8, 8},      {FieldType::Money, 4, std::nullopt},
        {FieldType::Number, 8, 8},     {FieldType::Number, 4, std::nullopt},
        {FieldType::Timestamp, 8, 8},  {FieldType::Timestamp, 4, std::nullopt},
        {FieldType::Logical, 1, 1},    {FieldType::Logical, 2, std::nullopt},
        {FieldType::Memo, 11, 11},     {FieldType::Memo, 250, 250},          {FieldType::Memo, 10, std::nullopt},
        {FieldType::Blob, 10, 10},     {FieldType::Blob, 9, std::nullopt},
        {FieldType::FmtMemo, 10, 10},  {FieldType::Ole, 12, 12},             {FieldType::Graphic, 9, std::nullopt},
        {FieldType::Bcd, 0, 17},       {FieldType::Bcd, 32, 17},             {FieldType::Bcd, 33, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(paradox::fieldTypeLetter(c.type)) + " size " + std::to_string(c.size));
        EXPECT_EQ(paradox::storedWidth(c.type, c.size), c.width);
    }
}

} // namespace
