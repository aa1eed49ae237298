/*
 * Finds a table's indexes by listing its folder, matching file names by stem and extension, and
 * checking each secondary index's header against the table's. Candidates come out sorted; each is
 * read by readIndexHeader() and turned by secondaryIndex() into an IndexInfo. A candidate whose
 * header cannot be read or does not fit still gets an entry, with the reason in its problem text,
 * so one bad file does not hide the others. Only headers are read here, not index entries.
 */
#include "IndexCatalog.h"

#include "AsciiCase.h"
#include "NativePath.h"
#include "ParadoxError.h"

#include <algorithm>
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

// One secondary index found by name alone; nothing in its files has been looked at yet.
struct Candidate {
    bool composite;
    int number;
    std::string file;     // the X file's name
    std::string treeFile; // the Y file's name, empty if absent
};

// ".X1F" -> 0x1F, ".XG3" -> 3, anything else -> nullopt.
std::optional<std::pair<bool, int>> indexSuffix(const std::string& upperExt)
{
    // Tested apart from the hex form because G is no hex digit: the branch below would turn .XG3
    // away. The same check drops look-alikes such as .XML.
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

// The files of one table's folder whose stem is the table's, found by their
// extension in upper case.
class FolderNames {
public:
    FolderNames(std::vector<std::string> names, std::string upperStem)
        : m_names(std::move(names)), m_stem(std::move(upperStem)) {}

    std::string find(const std::string& upperExt) const
    {
        // The first match in listing order wins when names differ only in case. The empty result
        // means absent, and callers store it as it is.
        for (const auto& n : m_names)
            if (text::asciiUpperCopy(stemOf(n)) == m_stem && text::asciiUpperCopy(extensionOf(n)) == upperExt)
                return n;
        return {};
    }

    // The secondary index files (.Xnn, .XGn) with their trees, single-field
    // ones first, each kind by number.
    std::vector<Candidate> candidates() const
    {
        std::vector<Candidate> out;
        for (const auto& n : m_names) {
            if (text::asciiUpperCopy(stemOf(n)) != m_stem)
                continue;
            std::string treeExt = text::asciiUpperCopy(extensionOf(n));
            const auto suffix = indexSuffix(treeExt);
            if (!suffix)
                continue;
            // The tree differs from its data file in this letter only: .X1F looks for .Y1F, .XG3
            // for .YG3. A suffix was recognized, so the extension has four characters.
            treeExt[1] = 'Y';
            out.push_back({suffix->first, suffix->second, n, find(treeExt)});
        }
        // As false sorts before true, .X02 and .X0A come before .XG0; listing order does not
        // matter.
        std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
            return std::pair(a.composite, a.number) < std::pair(b.composite, b.number);
        });
        return out;
    }

private:
    std::vector<std::string> m_names;
    std::string m_stem;
};

// Built from the table's header alone. A missing .PX file leaves the file name empty and sets no
// problem, since the key itself still exists.
IndexInfo primaryIndex(const TableHeader& table, const FolderNames& names)
{
    IndexInfo primary;
    primary.primary = true;
    primary.file = names.find(".PX");
    // The key is the table's leading fields; the second bound guards against a key count larger
    // than the field list.
    for (std::size_t i = 0; i < table.keyFieldCount && i < table.fields.size(); ++i) {
        primary.fields.push_back(table.fields[i].name);
        primary.descendingFields.push_back(false);
    }
    return primary;
}

// The table's field an index's key field stands for. A restructure can leave
// positions that now name other fields: the index's own field name and type
// are trusted first.
const FieldInfo* tableFieldOf(const TableHeader& table, const FieldInfo& own, std::uint16_t id)
{
    for (const auto& tf : table.fields)
        if (text::equalsIgnoringAsciiCase(tf.name, own.name) && tf.type == own.type)
            return &tf;
    // The top bit of the id marks a descending field and is masked off, leaving a position counted
    // from 1: 0x8003 is the third field. Position 0 must be refused before the subtraction.
    const std::size_t position = id & 0x7FFFu;
    if (position >= 1 && position <= table.fields.size() && table.fields[position - 1].type == own.type)
        return &table.fields[position - 1];
    return nullptr;
}

// What one secondary index's data file says, checked against the table; a
// file that cannot be used is described with its problem.
IndexInfo secondaryIndex(const Candidate& c, const TableHeader& x, const TableHeader& table)
{
    IndexInfo info;
    info.file = c.file;
    if (!x.isSecondaryData()) {
        info.name = c.file;
        info.problem = "not an index file";
        return info;
    }
    const bool keyed = table.kind == FileKind::KeyedTable;
    // Besides its own key fields, an index record ends with fields that are not part of them: the
    // table's key plus one more, or three for a table without a key. With a two-field key and five
    // index fields, trailing is 3 and m is 2.
    const int trailing = keyed ? table.keyFieldCount + 1 : 3;
    const int m = static_cast<int>(x.fields.size()) - trailing;
    // Signed arithmetic lets a too short field list show up as m below 1. The check against
    // fieldIds keeps the loop below within both arrays.
    if (m < 1 || static_cast<std::size_t>(m) > x.fieldIds.size() || m > 16) {
        info.name = c.file;
        info.problem = "its fields do not fit the table's key";
        return info;
    }
    info.descending = (x.indexFlags & 0x10) != 0;
    info.caseInsensitive = c.composite && (x.indexFlags & 0x01) != 0;
    info.unique = (x.indexFlags & 0x20) != 0;
    info.maintained = x.kind == FileKind::SecondaryDataMaint || x.kind == FileKind::CompositeDataMaint;
    for (int i = 0; i < m; ++i) {
        const FieldInfo& own = x.fields[static_cast<std::size_t>(i)];
        const std::uint16_t id = x.fieldIds[static_cast<std::size_t>(i)];
        const FieldInfo* match = tableFieldOf(table, own, id);
        if (!match) {
            // Fields matched so far stay in the entry, and the name and stale state are still
            // filled in below.
            info.problem = "key field '" + own.name + "' is not in the table";
            break;
        }
        info.fields.push_back(match->name);
        // Kept in step with fields, one flag per name; an index descending as a whole makes each
        // of its fields so.
        info.descendingFields.push_back((id & 0x8000u) != 0 || info.descending);
    }
    // A single-field index goes by its field's name as the table spells it, or by its file name
    // when that field was not matched.
    info.name = c.composite ? x.indexName : (info.fields.empty() ? c.file : info.fields.front());
    // An earlier problem is kept, as it says more than the missing tree.
    if (info.problem.empty() && c.treeFile.empty())
        info.problem = "its tree file is missing";
    // An index not maintained counts as stale even when both counters happen to agree.
    info.stale = !info.maintained || x.numRecords != table.numRecords || x.restructureCount != table.restructureCount;
    return info;
}

} // namespace

std::vector<IndexInfo> discoverIndexes(const std::string& tablePath, const TableHeader& table,
                                       const SourceOpener& opener)
{
    std::vector<IndexInfo> out;
    const std::string folder = folderOf(tablePath);
    const FolderNames names(opener.list(folder), text::asciiUpperCopy(stemOf(tablePath)));
    if (table.kind == FileKind::KeyedTable && table.keyFieldCount > 0)
        out.push_back(primaryIndex(table, names));
    for (const auto& c : names.candidates()) {
        const std::string path = joinPath(folder, c.file);
        TableHeader x;
        // Only a ParadoxError from this one header is turned into an entry; a failure to list the
        // folder, above, goes to the caller. Such an entry keeps the defaults, maintained and not
        // stale, so problem has to be looked at first.
        try {
            x = readIndexHeader(opener, path);
        } catch (const ParadoxError& e) {
            IndexInfo info;
            info.file = c.file;
            info.name = c.file;
            info.problem = std::string("unreadable: ") + e.what();
            out.push_back(std::move(info));
            continue;
        }
        out.push_back(secondaryIndex(c, x, table));
    }
    return out;
}

// Flags come in a fixed order, joined by commas: a unique index that is not maintained gives
// "unique,not-maintained,stale". A problem adds only "unusable", not its text.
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
