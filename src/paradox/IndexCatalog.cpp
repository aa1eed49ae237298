#include "IndexCatalog.h"

#include "AsciiCase.h"
#include "ParadoxError.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace paradox {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = text::asciiUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Candidate {
    bool composite;
    int number;
    std::string file;     // the X file's name
    std::string treeFile; // the Y file's name, empty if absent
};

// ".X1F" -> 0x1F, ".XG3" -> 3, anything else -> nullopt.
std::optional<std::pair<bool, int>> indexSuffix(const std::string& upperExt)
{
    if (upperExt.size() == 4 && upperExt[1] == 'X' && upperExt[2] == 'G' && upperExt[3] >= '0' && upperExt[3] <= '9')
        return std::pair{true, upperExt[3] - '0'};
    if (upperExt.size() == 4 && upperExt[1] == 'X') {
        const int hi = hexDigit(upperExt[2]), lo = hexDigit(upperExt[3]);
        if (hi >= 0 && lo >= 0)
            return std::pair{false, hi * 16 + lo};
    }
    return std::nullopt;
}

TableHeader readIndexHeader(const SourceOpener& opener, const std::string& path)
{
    const auto source = opener.open(path);
    std::vector<std::uint8_t> bytes;
    if (!readHeaderBytes(*source, bytes, path))
        throw ParadoxError(ErrorKind::Inconsistent, path, "the file got shorter while it was read");
    return parseHeader(bytes, source->size(), path);
}

} // namespace

std::vector<IndexInfo> discoverIndexes(const std::string& tablePath, const TableHeader& table,
                                       const SourceOpener& opener)
{
    std::vector<IndexInfo> out;
    const std::filesystem::path tp(tablePath);
    const std::string folder = tp.has_parent_path() ? tp.parent_path().string() : std::string(".");
    const std::string stem = text::asciiUpperCopy(tp.stem().string());
    const std::vector<std::string> names = opener.list(folder);

    auto findFile = [&](const std::string& upperExt) -> std::string {
        for (const auto& n : names) {
            const std::filesystem::path p(n);
            if (text::asciiUpperCopy(p.stem().string()) == stem && text::asciiUpperCopy(p.extension().string()) == upperExt)
                return n;
        }
        return {};
    };

    if (table.kind == FileKind::KeyedTable && table.keyFieldCount > 0) {
        IndexInfo primary;
        primary.primary = true;
        primary.file = findFile(".PX");
        for (std::size_t i = 0; i < table.keyFieldCount && i < table.fields.size(); ++i) {
            primary.fields.push_back(table.fields[i].name);
            primary.descendingFields.push_back(false);
        }
        out.push_back(std::move(primary));
    }

    std::vector<Candidate> candidates;
    for (const auto& n : names) {
        const std::filesystem::path p(n);
        if (text::asciiUpperCopy(p.stem().string()) != stem)
            continue;
        const auto suffix = indexSuffix(text::asciiUpperCopy(p.extension().string()));
        if (!suffix)
            continue;
        std::string treeExt = text::asciiUpperCopy(p.extension().string());
        treeExt[1] = 'Y';
        candidates.push_back({suffix->first, suffix->second, n, findFile(treeExt)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::pair(a.composite, a.number) < std::pair(b.composite, b.number);
    });

    for (const auto& c : candidates) {
        IndexInfo info;
        info.file = c.file;
        const std::string path = (std::filesystem::path(folder) / c.file).string();
        TableHeader x;
        try {
            x = readIndexHeader(opener, path);
        } catch (const ParadoxError& e) {
            info.name = c.file;
            info.problem = std::string("unreadable: ") + e.what();
            out.push_back(std::move(info));
            continue;
        }
        if (!x.isSecondaryData()) {
            info.name = c.file;
            info.problem = "not an index file";
            out.push_back(std::move(info));
            continue;
        }
        const bool keyed = table.kind == FileKind::KeyedTable;
        const int trailing = keyed ? table.keyFieldCount + 1 : 3;
        const int m = static_cast<int>(x.fields.size()) - trailing;
        if (m < 1 || static_cast<std::size_t>(m) > x.fieldIds.size() || m > 16) {
            info.name = c.file;
            info.problem = "its fields do not fit the table's key";
            out.push_back(std::move(info));
            continue;
        }
        info.descending = (x.indexFlags & 0x10) != 0;
        info.caseInsensitive = c.composite && (x.indexFlags & 0x01) != 0;
        info.unique = (x.indexFlags & 0x20) != 0;
        info.maintained = x.kind == FileKind::SecondaryDataMaint || x.kind == FileKind::CompositeDataMaint;
        for (int i = 0; i < m; ++i) {
            const FieldInfo& own = x.fields[static_cast<std::size_t>(i)];
            const std::uint16_t id = x.fieldIds[static_cast<std::size_t>(i)];
            const std::size_t position = id & 0x7FFFu;
            // A restructure can leave positions that now name other fields:
            // the index's own field name and type are trusted first.
            const FieldInfo* match = nullptr;
            for (const auto& tf : table.fields)
                if (text::equalsIgnoringAsciiCase(tf.name, own.name) && tf.type == own.type) {
                    match = &tf;
                    break;
                }
            if (!match && position >= 1 && position <= table.fields.size()
                && table.fields[position - 1].type == own.type)
                match = &table.fields[position - 1];
            if (!match) {
                info.problem = "key field '" + own.name + "' is not in the table";
                break;
            }
            info.fields.push_back(match->name);
            info.descendingFields.push_back((id & 0x8000u) != 0 || info.descending);
        }
        info.name = c.composite ? x.indexName : (info.fields.empty() ? c.file : info.fields.front());
        if (info.problem.empty() && c.treeFile.empty())
            info.problem = "its tree file is missing";
        info.stale = !info.maintained || x.numRecords != table.numRecords
            || x.restructureCount != table.restructureCount;
        out.push_back(std::move(info));
    }
    return out;
}

std::string indexFlagsText(const IndexInfo& index)
{
    std::string s;
    auto add = [&s](const char* flag) {
        if (!s.empty())
            s += ',';
        s += flag;
    };
    if (index.primary) add("primary");
    if (index.descending) add("descending");
    if (index.caseInsensitive) add("case-insensitive");
    if (index.unique) add("unique");
    if (!index.maintained) add("not-maintained");
    if (index.stale) add("stale");
    if (!index.problem.empty()) add("unusable");
    return s.empty() ? "-" : s;
}

} // namespace paradox
