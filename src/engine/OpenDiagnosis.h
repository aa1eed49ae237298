#pragma once

#include "ByteSource.h"
#include "IndexCatalog.h"
#include "ParadoxTable.h"

#include <string>
#include <vector>

namespace engine {

// Why an index cannot keep a table's order: what kept it from being read, no
// fields known for it, or a descending order; empty when it can.
std::string indexRefusal(const paradox::IndexInfo& index);

// What lies behind an open that finds no index for its fields: the index
// files beside the table that could have been that index and cannot be used
// (unreadable, truncated, damaged, their tree file missing, descending), one
// line each. Empty when there is none.
std::string missingIndexDetail(const paradox::ParadoxTable& store, const std::vector<paradox::IndexInfo>& indexes,
                               const std::vector<std::string>& wanted, const paradox::SourceOpener& opener);

// What lies behind a declared field the table does not hold, when the
// table's header looks damaged: field names no table can hold (empty, with
// control characters, twice), or an index file that still keys on the field
// at a place where the header names another. Empty when nothing says so.
std::string missingFieldDetail(const paradox::ParadoxTable& store, const std::vector<paradox::IndexInfo>& indexes,
                               const std::string& field, const paradox::SourceOpener& opener);

} // namespace engine
