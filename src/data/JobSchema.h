#pragma once

#include "DeclaredKind.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace jobdata {

struct FieldDecl {
    std::string_view name;
    engine::DeclaredKind kind;
    std::uint16_t size;        // text: characters; memo: 80 until the store says otherwise; else 0
    std::uint16_t displayWidth;
    bool widthDeclared;        // false: the width is the kind's default
    bool visible;
    bool readOnly;
};

// The 81 fields of a job record in OrderHead.DB, in declaration order.
std::span<const FieldDecl> jobFields();

// The two fields of Options.DB.
std::span<const FieldDecl> optionFields();

// The database alias that says where the job database lies.
inline constexpr std::string_view kAliasName = "TarrowData";
inline constexpr std::string_view kOrderTableName = "OrderHead.DB";
inline constexpr std::string_view kOptionsTableName = "Options.DB";

// The condition that picks the jobs the board lists: active, not invoiced.
inline constexpr std::string_view kActiveJobsFilter = "(Active) AND NOT(Invoiced)";

} // namespace jobdata
