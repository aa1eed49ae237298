/*
 * Builds the files of a table in memory, keyed by extension, and writes such a set to a folder.
 * buildTable() derives the record shape, encodes and sorts the rows, lays them into blocks, and
 * then makes the data header, the primary index and the secondary indexes from that one layout.
 * The indexes record block numbers, so the record order and the BlockImage must not change once
 * laid out. Each secondary index is itself a data file with a tree above it, made from sorted
 * entries by the same block and tree functions. writeTable() is a separate step and works from the
 * finished bytes alone.
 */
#include "TableWriter.h"

#include "AsciiCase.h"
#include "BlockLayout.h"
#include "CodePage.h"
#include "FieldCodec.h"
#include "HeaderWriter.h"
#include "MemoWriter.h"
#include "NativePath.h"
#include "RecordEncoder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace paradox::writer {

namespace {

using Records = std::vector<std::vector<std::uint8_t>>;

// What every file of one table shares.
struct TableShape {
    // Held by reference, so the spec must outlive the shape.
    const TableSpec& spec;
    std::vector<Column> cols;
    std::uint32_t recordSize = 0;
    std::uint32_t blockSize = 0;
    std::size_t keyCount = 0;
    std::size_t keyBytes = 0; // the primary key's leading bytes of a record
    std::string stem = {};
};

TableShape shapeOf(const TableSpec& spec)
{
    TableShape t{spec, layout(spec.columns), 0, 0, 0, 0, {}};
    if (t.cols.empty() || t.cols.size() > 255)
        throw std::invalid_argument("a table needs 1 to 255 columns");
    // Columns lie back to back, so the end of the last one is the record's size.
    t.recordSize = t.cols.back().offset + t.cols.back().width;
    t.blockSize = spec.blockKiB * 1024u;
    // A block offers 6 bytes less than its size to records: with 4 KiB blocks the largest record
    // is 4090 bytes.
    if (t.recordSize > t.blockSize - 6)
        throw std::invalid_argument("records larger than a block");
    t.keyCount = static_cast<std::size_t>(spec.keyFields);
    // The key is made of the first keyCount columns, so it is one run of bytes at the start of a
    // record: key columns 4 and 10 bytes wide give 14. An unkeyed table has 0.
    t.keyBytes = t.keyCount ? t.cols[t.keyCount - 1].offset + t.cols[t.keyCount - 1].width : 0;
    t.stem = stemOf(spec.tableName);
    return t;
}

// Encodes every row; a keyed table's records end in key order (encoded keys
// sort bytewise). Also finds the highest auto-increment value.
Records encodeRows(const TableShape& t, const std::vector<Row>& rows, MemoWriter& memo, std::int32_t& maxAutoInc)
{
    const CodePage cp = CodePage::forTable(t.spec.codePage, true, t.spec.sortOrderName);
    RecordEncoder encoder(t.cols, cp, memo);
    Records records;
    records.reserve(rows.size());
    maxAutoInc = 0;
    for (const auto& row : rows) {
        std::vector<std::uint8_t> rec(t.recordSize, 0);
        // Throws if the row's length differs from the column count, which keeps row[i] in range
        // below.
        encoder.encode(rec, row);
        records.push_back(std::move(rec));
        // Taken from the row's values, not the encoded bytes. Blank ones hold no integer and are
        // skipped, and as the maximum starts at 0, negative ones do not lower it.
        for (std::size_t i = 0; i < t.cols.size(); ++i)
            if (t.cols[i].type == FieldType::AutoInc)
                if (const auto* v = std::get_if<std::int32_t>(&row[i]))
                    maxAutoInc = std::max(maxAutoInc, *v);
    }
    if (t.keyCount) {
        const auto keyBytes = static_cast<std::ptrdiff_t>(t.keyBytes);
        // Only the leading key bytes are compared, and rows with equal keys keep their input
        // order. Blob pointers lie inside the records and move with them, so the memo file needs
        // no change after sorting.
        std::stable_sort(records.begin(), records.end(), [keyBytes](const auto& a, const auto& b) {
            return std::lexicographical_compare(a.begin(), a.begin() + keyBytes, b.begin(), b.begin() + keyBytes);
        });
    }
    return records;
}

// Describes the .DB file. addSecondaryIndex() also copies the result as the base for index data
// files, so a setting added here reaches those too unless it is overridden there.
HeaderParams dataHeader(const TableShape& t, std::size_t records, const BlockImage& img, std::int32_t maxAutoInc)
{
    HeaderParams h;
    h.kind = t.keyCount ? FileKind::KeyedTable : FileKind::UnkeyedTable;
    h.fileVersion = t.spec.fileVersion;
    h.blockKiB = t.spec.blockKiB;
    h.recordSize = static_cast<std::uint16_t>(t.recordSize);
    h.numRecords = static_cast<std::uint32_t>(records);
    h.fileBlocks = h.blocksInUse = img.blocks;
    h.firstBlock = img.first;
    h.lastBlock = img.last;
    h.keyFields = static_cast<std::uint16_t>(t.keyCount);
    h.codePage = t.spec.codePage;
    h.sortOrderId = t.spec.sortOrderId;
    h.sortOrderName = t.spec.sortOrderName;
    h.tableName = t.spec.tableName;
    h.autoInc = static_cast<std::uint32_t>(maxAutoInc);
    h.changeCount = t.spec.changeCount;
    h.updateTime = t.spec.updateTime;
    for (const auto& c : t.cols)
        h.fields.push_back({c.name, c.type, c.size});
    return h;
}

// The header of a tree file (.PX, .Yn, .YGn): its key fields are unnamed.
HeaderParams treeHeader(const TableShape& t, FileKind kind, const std::string& fileName)
{
    // Sets what the trees have in common. The caller adds the key fields, while record size,
    // counts and block numbers keep their defaults in the base handed to buildTree(). Tree blocks
    // are 2 KiB whatever the table's block size.
    HeaderParams p;
    p.kind = kind;
    p.fileVersion = t.spec.fileVersion;
    p.blockKiB = 2;
    p.sortOrderId = t.spec.sortOrderId;
    p.tableName = fileName;
    p.updateTime = t.spec.updateTime;
    return p;
}

// Needs the records exactly as they were laid into img, already in key order, since the first key
// of each block becomes its entry in the tree.
std::vector<std::uint8_t> primaryIndex(const TableShape& t, const Records& records, const BlockImage& img)
{
    HeaderParams px = treeHeader(t, FileKind::PrimaryIndex, t.stem + ".PX");
    for (std::size_t i = 0; i < t.keyCount; ++i)
        px.fields.push_back({"", t.cols[i].type, t.cols[i].size});
    return buildTree(px, firstKeysOf(records, img, t.keyBytes), static_cast<std::uint32_t>(t.keyBytes));
}

// One secondary index: its fields as columns, and the layout of its entries.
struct SecondaryIndex {
    // A reference to the caller's spec, read again when the entries are built and sorted.
    const IndexSpec& spec;
    std::vector<std::size_t> keyCols = {};
    bool composite = false;
    std::vector<HeaderParams::Field> fields = {}; // the indexed fields, the primary key or record number, the block hint
    // Parallel to fields: one number per field, with 0x8000 added on the indexed ones of a
    // descending index.
    std::vector<std::uint16_t> ids = {};
    std::uint32_t entrySize = 0;
    std::uint32_t keySize = 0;               // the bytes entries sort by
};

// Works out the columns of an index file. For a table keyed by one Long, an index on its third
// column, an Alpha of 10, has the fields Alpha, Long and "Blk Num": entries of 10 + 4 + 2 = 16
// bytes that sort by the first 14. Without a key, "Tup No" replaces the primary key and "Tup
// Offset" follows, which makes 18 bytes and again 14 to sort by.
SecondaryIndex describeIndex(const TableShape& t, const IndexSpec& ix)
{
    SecondaryIndex s{ix, {}, false, {}, {}, 0, 0};
    for (const auto& name : ix.fields) {
        const auto it = std::find_if(t.cols.begin(), t.cols.end(),
                                     [&](const Column& c) { return text::equalsIgnoringAsciiCase(c.name, name); });
        if (it == t.cols.end())
            throw std::invalid_argument("index field '" + name + "' is not a column");
        s.keyCols.push_back(static_cast<std::size_t>(it - t.cols.begin()));
    }
    // A name, a second field or ignoring case makes an index composite; a single unnamed
    // case-sensitive field does not, even when descending.
    s.composite = !ix.name.empty() || s.keyCols.size() > 1 || ix.caseInsensitive;
    for (std::size_t k : s.keyCols) {
        s.fields.push_back({t.cols[k].name, t.cols[k].type, t.cols[k].size});
        s.ids.push_back(static_cast<std::uint16_t>((k + 1) | (ix.descending ? 0x8000u : 0u)));
    }
    if (t.keyCount) {
        for (std::size_t i = 0; i < t.keyCount; ++i)
            s.fields.push_back({t.cols[i].name, t.cols[i].type, t.cols[i].size});
    } else {
        s.fields.push_back({"Tup No", FieldType::Long, 4});
    }
    s.fields.push_back({"Blk Num", FieldType::Short, 2});
    if (!t.keyCount)
        s.fields.push_back({"Tup Offset", FieldType::Short, 2});
    // Fields after the indexed ones are numbered from 2, whatever column they come from: the index
    // on column 3 above gets 3, 2, 3, or 3, 2, 3, 4 without a key.
    for (std::size_t i = s.keyCols.size(); i < s.fields.size(); ++i)
        s.ids.push_back(static_cast<std::uint16_t>(i - s.keyCols.size() + 2));
    for (const auto& f : s.fields)
        s.entrySize += *storedWidth(f.type, f.size);
    // Leaves out the trailing hints: 2 bytes of block number, or 4 with the offset. The primary
    // key or record number stays in and orders entries whose indexed values are equal.
    s.keySize = s.entrySize - (t.keyCount ? 2u : 4u);
    return s;
}

// The index's entries, one per record, in the index's order.
Records indexEntries(const TableShape& t, const SecondaryIndex& s, const Records& records, const BlockImage& img)
{
    Records entries;
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::vector<std::uint8_t> e;
        for (std::size_t k : s.keyCols) {
            // Copies bytes already encoded in the record, so index values sort just as the table's
            // own keys do.
            auto from = records[r].begin() + t.cols[k].offset;
            std::vector<std::uint8_t> part(from, from + t.cols[k].width);
            // Folds only ASCII a to z in the index's copy; other letters of the code page keep
            // their bytes, and so does the primary key in the tail.
            if (s.spec.caseInsensitive && t.cols[k].type == FieldType::Alpha)
                for (auto& b : part)
                    if (b >= 'a' && b <= 'z') b = static_cast<std::uint8_t>(b - 32);
            e.insert(e.end(), part.begin(), part.end());
        }
        // The rest of the entry, zeroed: the primary key and 2 bytes for the block, or 8 bytes for
        // record number, block and offset.
        std::vector<std::uint8_t> tail(s.entrySize - e.size(), 0);
        if (t.keyCount) {
            std::copy(records[r].begin(), records[r].begin() + static_cast<std::ptrdiff_t>(t.keyBytes), tail.begin());
            encodeInteger(std::span(tail).subspan(t.keyBytes, 2), img.blockOfRecord[r]);
        } else {
            // Record numbers count from 1 in the order the records were laid out.
            encodeInteger(std::span(tail).subspan(0, 4), static_cast<std::int64_t>(r + 1));
            encodeInteger(std::span(tail).subspan(4, 2), img.blockOfRecord[r]);
            // A byte offset, not the slot itself: slot value 3 with records of 50 bytes gives 150.
            encodeInteger(std::span(tail).subspan(6, 2), static_cast<std::int64_t>(img.slotOfRecord[r]) * t.recordSize);
        }
        e.insert(e.end(), tail.begin(), tail.end());
        entries.push_back(std::move(e));
    }
    const auto keySize = static_cast<std::ptrdiff_t>(s.keySize);
    // Descending order swaps the operands, so the whole sort key runs backwards, including the
    // primary key or record number behind the indexed values.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        if (!s.spec.descending)
            return std::lexicographical_compare(a.begin(), a.begin() + keySize, b.begin(), b.begin() + keySize);
        return std::lexicographical_compare(b.begin(), b.begin() + keySize, a.begin(), a.begin() + keySize);
    });
    return entries;
}

// Writes one secondary index's data file (.Xnn or .XGn) and its tree (.Ynn or
// .YGn) into files; composite indexes are numbered in the order given.
void addSecondaryIndex(const TableShape& t, const IndexSpec& ix, const HeaderParams& dataHeader,
                       const Records& records, const BlockImage& img, int& compositeNumber, TableFiles& files)
{
    // Entries must be sorted before they are laid out, because the tree takes the first key of
    // each block from that order.
    const SecondaryIndex s = describeIndex(t, ix);
    const Records entries = indexEntries(t, s, records, img);
    // Uses the table's block size, which the copied header also states, but not its
    // recordsPerBlock or scatterBlocks settings.
    const BlockImage ximg = layBlocks(entries, s.entrySize, t.blockSize, 0, false);

    char buf[16];
    // Composite indexes count up as G0, G1 and so on; the others are named by their column in
    // hexadecimal, so column 10 gives .X0A and .Y0A.
    if (s.composite)
        std::snprintf(buf, sizeof buf, "G%d", compositeNumber++);
    else
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(s.keyCols[0] + 1));
    const std::string ext = std::string(".X") + buf;
    const std::string yext = std::string(".Y") + buf;

    // Starts from the table's header to keep its version, block size, code page, sort order,
    // change count and update time. What describes the records has to be replaced, or the index
    // would carry the table's values.
    HeaderParams xh = dataHeader;
    xh.kind = s.composite ? FileKind::CompositeDataMaint : FileKind::SecondaryDataMaint;
    xh.recordSize = static_cast<std::uint16_t>(s.entrySize);
    xh.numRecords = static_cast<std::uint32_t>(entries.size());
    xh.fileBlocks = xh.blocksInUse = ximg.blocks;
    xh.firstBlock = ximg.first;
    xh.lastBlock = ximg.last;
    // Counts the fields entries sort by, without the one or two hints at the end, in step with
    // keySize.
    xh.keyFields = static_cast<std::uint16_t>(s.fields.size() - (t.keyCount ? 1 : 2));
    xh.fields = s.fields;
    xh.fieldIds = s.ids;
    xh.firstIndexedField = static_cast<std::uint8_t>(s.keyCols[0] + 1);
    xh.indexFlags = static_cast<std::uint8_t>((ix.caseInsensitive ? 0x01 : 0) | (ix.descending ? 0x10 : 0));
    // A composite index without a name goes by its first field, spelled as in the index spec.
    xh.indexName = s.composite ? (ix.name.empty() ? ix.fields[0] : ix.name) : "";
    xh.tableName = t.stem + ext;
    xh.autoInc = 0;
    files[ext] = concat(makeHeader(xh), ximg.data);

    HeaderParams yh = treeHeader(t, s.composite ? FileKind::CompositeTree : FileKind::SecondaryTree, t.stem + yext);
    // Takes the same fields as keyFields counts. Adding to i rather than subtracting from the
    // unsigned size avoids wrapping below zero.
    for (std::size_t i = 0; i + (t.keyCount ? 1 : 2) < s.fields.size(); ++i)
        yh.fields.push_back({"", s.fields[i].type, s.fields[i].size});
    files[yext] = buildTree(yh, firstKeysOf(entries, ximg, s.keySize), s.keySize);
}

} // namespace

TableFiles buildTable(const TableSpec& spec, const std::vector<Row>& rows)
{
    // The shape refers to spec and the later steps refer to the shape, so both have to live until
    // the files are built.
    const TableShape t = shapeOf(spec);
    MemoWriter memo;
    std::int32_t maxAutoInc = 0;
    // Has to come before memo.used() and memo.bytes(), as encoding the rows is what fills the memo
    // writer.
    const Records records = encodeRows(t, rows, memo, maxAutoInc);
    const BlockImage img = layBlocks(records, t.recordSize, t.blockSize, spec.recordsPerBlock, spec.scatterBlocks);
    const HeaderParams h = dataHeader(t, records.size(), img, maxAutoInc);

    TableFiles files;
    files[".DB"] = concat(makeHeader(h), img.data);
    // Blobs that fit their leaders leave the memo writer unused, and the table then has no .MB
    // file.
    if (memo.used())
        files[".MB"] = memo.bytes();
    if (t.keyCount)
        files[".PX"] = primaryIndex(t, records, img);
    // Passed by reference through the loop, so composite indexes are numbered in spec order and
    // the others take no number.
    int compositeNumber = 0;
    for (const auto& ix : spec.indexes)
        addSecondaryIndex(t, ix, h, records, img, compositeNumber, files);
    return files;
}

void writeTable(const std::string& folder, const std::string& stem, const TableFiles& files)
{
    const std::filesystem::path dir = pathFromUtf8(folder);
    std::filesystem::create_directories(dir);
    // Each file is written in full under a .tmp name and then renamed over its target, so a failed
    // write leaves the old file in place. Files are replaced one by one: a throw partway leaves
    // the ones already renamed as they are.
    for (const auto& [ext, bytes] : files) {
        const auto target = dir / pathFromUtf8(stem + ext);
        const auto temp = dir / pathFromUtf8(stem + ext + ".tmp");
        {
            // The inner scope closes the stream, and so flushes it, before the rename.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out)
                throw std::runtime_error("cannot write " + utf8FromPath(temp));
        }
        std::filesystem::rename(temp, target);
    }
}

} // namespace paradox::writer
