#include "TableShape.h"

#include "ParadoxError.h"

#include <exception>

namespace engine {

namespace {

paradox::TableHeader readHeader(const std::string& path, const paradox::SourceOpener& opener)
{
    const auto source = opener.open(path);
    std::vector<std::uint8_t> bytes(paradox::kFixedHeaderBytes);
    bytes.resize(source->readAt(0, bytes));
    if (bytes.size() >= 4) {
        const std::size_t headerSize = bytes[2] | (bytes[3] << 8);
        if (headerSize > bytes.size()) {
            bytes.resize(headerSize);
            bytes.resize(source->readAt(0, bytes));
        }
    }
    return paradox::parseHeader(bytes, source->size(), path);
}

} // namespace

bool sameRecordLayout(const paradox::TableHeader& a, const paradox::TableHeader& b)
{
    if (a.recordSize != b.recordSize || a.headerSize != b.headerSize || a.blockSize != b.blockSize
        || a.kind != b.kind || a.fileVersion != b.fileVersion || a.codePage != b.codePage
        || a.hasCodePage != b.hasCodePage || a.sortOrderName != b.sortOrderName
        || a.keyFieldCount != b.keyFieldCount || a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const auto& x = a.fields[i];
        const auto& y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.declaredSize != y.declaredSize || x.width != y.width
            || x.offset != y.offset)
            return false;
    }
    return true;
}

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
    if (!sameRecordLayout(now, opened))
        return true;
    try {
        return !sameIndexes(paradox::discoverIndexes(path, now, opener), openedIndexes);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace engine
