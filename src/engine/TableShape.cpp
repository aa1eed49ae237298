#include "TableShape.h"

#include <exception>

namespace engine {

bool sameIndexes(const std::vector<paradox::IndexInfo>& a, const std::vector<paradox::IndexInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.primary != y.primary || x.name != y.name || x.file != y.file || x.fields != y.fields
            || x.descendingFields != y.descendingFields || x.descending != y.descending
            || x.caseInsensitive != y.caseInsensitive || x.maintained != y.maintained || x.unique != y.unique
            || x.problem.empty() != y.problem.empty())
            return false;
    }
    return true;
}

bool indexesChanged(const std::string& path, const paradox::SourceOpener& opener,
                    const paradox::TableHeader& current, const std::vector<paradox::IndexInfo>& openedIndexes)
{
    try {
        return !sameIndexes(paradox::discoverIndexes(path, current, opener), openedIndexes);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace engine
