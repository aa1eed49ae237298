#pragma once

#include "ByteSource.h"
#include "IndexCatalog.h"
#include "TableHeader.h"

#include <string>
#include <vector>

namespace engine {

// What a table component's open relies on besides the header's description
// of the records, which the store's own refresh compares: the index files
// beside the table. When they change, the index choice taken at the open is
// void and the table must be opened again.
// The same index files with the same key fields and flags. How many records
// an index counts (its staleness) does not matter: it changes with every edit.
bool sameIndexes(const std::vector<paradox::IndexInfo>& a, const std::vector<paradox::IndexInfo>& b);

// Looks at the table's index files as they are now (one listing of the
// folder, and the header of each index file) against the table's header as
// the store read it last, and tells whether they differ from what the open
// found. Index files that cannot be looked at count as no change: the next
// open, if one comes, reports what is wrong.
bool indexesChanged(const std::string& path, const paradox::SourceOpener& opener,
                    const paradox::TableHeader& current, const std::vector<paradox::IndexInfo>& openedIndexes);

} // namespace engine
