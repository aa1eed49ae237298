#include "TableShape.h"

#include "ParadoxError.h"

#include <exception>

namespace engine {

namespace {

paradox::TableHeader readHeader(const std::string& path, const paradox::SourceOpener& opener)
{
    const auto source = opener.open(path);
    std::vector<std::uint8_t> bytes;
    if (!paradox::readHeaderBytes(*source, bytes, path))
        throw paradox::ParadoxError(paradox::ErrorKind::Inconsistent, path, "the file got shorter while it was read");
    return paradox::parseHeader(bytes, source->size(), path);
}

} // namespace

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

bool shapeChanged(const std::string& path, const paradox::SourceOpener& opener,
                  const paradox::TableHeader& opened, const std::vector<paradox::IndexInfo>& openedIndexes)
{
    paradox::TableHeader now;
    try {
        now = readHeader(path, opener);
    } catch (const std::exception&) {
        return false;
    }
    if (!now.isTable())
        return false;
    if (!paradox::sameRecordLayout(now, opened))
        return true;
    try {
        return !sameIndexes(paradox::discoverIndexes(path, now, opener), openedIndexes);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace engine
