#pragma once

#include "ByteSource.h"
#include "TableHeader.h"

#include <string>
#include <vector>

namespace paradox {

struct IndexInfo {
    bool primary = false;
    std::string name;                 // stored name (.XGn), the field's name (.Xnn), empty for the primary key
    std::string file;                 // the index file's name (.PX, .Xnn or .XGn), empty when there is none
    std::vector<std::string> fields;  // key fields, as the table names them
    std::vector<bool> descendingFields;
    bool descending = false;          // the index as a whole
    bool caseInsensitive = false;
    bool maintained = true;
    bool unique = false;
    // Its entries do not describe the table as it is now (counts or change
    // counters disagree, or it is not maintained). It still shows that an
    // index on these fields exists; its entries must not be used for rows.
    bool stale = false;
    // Set when the files cannot serve as an index at all (no .Y file, key
    // fields that are not in the table, an unreadable header).
    std::string problem;
};

// The table's indexes in a fixed order: the primary key first (keyed tables),
// then the single-field indexes (.Xnn) by the field position in their name,
// then the named indexes (.XGn) by their number. File names are matched
// without regard to letter case; files like .xml that only look similar are
// passed over.
std::vector<IndexInfo> discoverIndexes(const std::string& tablePath, const TableHeader& table,
                                       const SourceOpener& opener = fileOpener());

std::string indexFlagsText(const IndexInfo& index); // "descending,case-insensitive,..." or "-"

} // namespace paradox
