#pragma once

#include "ByteSource.h"
#include "IndexCatalog.h"
#include "TableHeader.h"

#include <string>
#include <vector>

namespace engine {

// What a table component's open relies on: the header's description of the
// records (paradox::sameRecordLayout) and the index files beside the table.
// When either changes, every offset and the index choice taken at the open
// are void and the table must be opened again.
// The same index files with the same key fields and flags. How many records
// an index counts (its staleness) does not matter: it changes with every edit.
bool sameIndexes(const std::vector<paradox::IndexInfo>& a, const std::vector<paradox::IndexInfo>& b);

// Reads the table's header and looks at its index files as they are now, and
// tells whether either differs from what the open found. A header that cannot
// be read or parsed counts as no change: the store's own read, with its
// retries, reports what is wrong.
bool shapeChanged(const std::string& path, const paradox::SourceOpener& opener,
                  const paradox::TableHeader& opened, const std::vector<paradox::IndexInfo>& openedIndexes);

} // namespace engine
