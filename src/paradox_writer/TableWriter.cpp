#include "TableWriter.h"

#include "AsciiCase.h"
#include "ByteOrder.h"
#include "CodePage.h"
#include "FieldCodec.h"
#include "HeaderWriter.h"
#include "MemoWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace paradox::writer {

namespace {

[[noreturn]] void reject(const std::string& column, const std::string& what)
{
    throw std::invalid_argument("column '" + column + "': " + what);
}

struct Column {
    std::string name;
    FieldType type;
    std::uint8_t size;   // declared size byte
    std::uint16_t width; // bytes in the record
    std::uint32_t offset;
};

std::vector<Column> layout(const std::vector<ColumnSpec>& specs)
{
    std::vector<Column> cols;
    std::uint32_t offset = 0;
    for (const auto& s : specs) {
        const std::uint8_t size = fixedSize(s.type).value_or(s.size);
        const auto width = storedWidth(s.type, size);
        if (!width)
            reject(s.name, "impossible size " + std::to_string(size));
        cols.push_back({s.name, s.type, size, *width, offset});
        offset += *width;
    }
    return cols;
}

void encodeDecimal(std::span<std::uint8_t> out, const std::string& text, std::uint8_t places, const std::string& col)
{
    std::string s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    const auto dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (intPart.empty() && frac.empty())
        reject(col, "'" + text + "' is no decimal");
    if (frac.size() > places)
        reject(col, "'" + text + "' has more than " + std::to_string(places) + " decimal places");
    frac.resize(places, '0');
    const std::string digits = intPart + frac;
    if (digits.size() > 32)
        reject(col, "'" + text + "' has more than 32 digits");
    std::uint8_t nibbles[32] = {};
    const std::size_t start = 32 - digits.size();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            reject(col, "'" + text + "' is no decimal");
        nibbles[start + i] = static_cast<std::uint8_t>(digits[i] - '0');
    }
    encodeBcd(out, negative, nibbles, places);
}

// Everything needed to write one value into its record.
class RecordEncoder {
public:
    RecordEncoder(const std::vector<Column>& cols, const CodePage& cp, MemoWriter& memo)
        : m_cols(cols), m_cp(cp), m_memo(memo) {}

    void encode(std::span<std::uint8_t> record, const Row& row)
    {
        if (row.size() != m_cols.size())
            throw std::invalid_argument("a row has " + std::to_string(row.size()) + " values for "
                                        + std::to_string(m_cols.size()) + " columns");
        for (std::size_t i = 0; i < m_cols.size(); ++i)
            encodeOne(record.subspan(m_cols[i].offset, m_cols[i].width), m_cols[i], row[i]);
    }

private:
    template <typename T>
    const T& want(const Value& v, const Column& c, const char* kind)
    {
        if (const T* p = std::get_if<T>(&v))
            return *p;
        reject(c.name, std::string("expects ") + kind);
    }

    // Integers fill 2 or 4 bytes; the most negative one encodes as all zero
    // bytes, which reads back as blank, so it is refused like any overflow.
    static std::int32_t inRange(std::int32_t value, const Column& c)
    {
        const std::int32_t limit = c.width == 2 ? 32767 : 2147483647;
        if (value < -limit || value > limit)
            reject(c.name, std::to_string(value) + " does not fit " + std::to_string(c.width) + " bytes");
        return value;
    }

    void encodeOne(std::span<std::uint8_t> out, const Column& c, const Value& v)
    {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (isBlank(v))
            return;
        switch (c.type) {
        case FieldType::Alpha: {
            const auto bytes = m_cp.fromUtf8(want<std::string>(v, c, "text"));
            if (!bytes)
                reject(c.name, "text has a character code page " + std::to_string(m_cp.number()) + " lacks");
            if (bytes->size() > c.width)
                reject(c.name, "text longer than " + std::to_string(c.width) + " bytes");
            std::copy(bytes->begin(), bytes->end(), out.begin());
            return;
        }
        case FieldType::Short: case FieldType::Long: case FieldType::AutoInc:
            encodeInteger(out, inRange(want<std::int32_t>(v, c, "an integer"), c));
            return;
        case FieldType::Date:
            encodeInteger(out, inRange(want<Date>(v, c, "a date").day, c));
            return;
        case FieldType::Time:
            encodeInteger(out, inRange(want<TimeOfDay>(v, c, "a time").ms, c));
            return;
        case FieldType::Money: case FieldType::Number:
            encodeDouble(out, want<double>(v, c, "a number"));
            return;
        case FieldType::Timestamp:
            encodeDouble(out, want<Timestamp>(v, c, "a timestamp").ms);
            return;
        case FieldType::Logical:
            out[0] = want<bool>(v, c, "a flag") ? 0x81 : 0x80;
            return;
        case FieldType::Bcd:
            encodeDecimal(out, want<Decimal>(v, c, "a decimal").text, c.size, c.name);
            return;
        case FieldType::Bytes: {
            const auto& b = want<ByteString>(v, c, "bytes").bytes;
            if (b.size() > c.width)
                reject(c.name, "more than " + std::to_string(c.width) + " bytes");
            std::copy(b.begin(), b.end(), out.begin());
            return;
        }
        case FieldType::Memo: {
            const auto bytes = m_cp.fromUtf8(want<std::string>(v, c, "text"));
            if (!bytes)
                reject(c.name, "text has a character code page " + std::to_string(m_cp.number()) + " lacks");
            m_memo.store(out, std::vector<std::uint8_t>(bytes->begin(), bytes->end()), c.type);
            return;
        }
        case FieldType::Blob: case FieldType::FmtMemo: case FieldType::Ole: case FieldType::Graphic:
            m_memo.store(out, want<ByteString>(v, c, "bytes").bytes, c.type);
            return;
        }
    }

    const std::vector<Column>& m_cols;
    const CodePage& m_cp;
    MemoWriter& m_memo;
};

// Lays records into blocks: returns the file bytes after the header and the
// physical block number holding each record.
struct BlockImage {
    std::vector<std::uint8_t> data;
    std::vector<std::uint16_t> blockOfRecord;   // physical block (1-based)
    std::vector<std::uint16_t> slotOfRecord;
    std::uint16_t blocks = 0, first = 0, last = 0;
};

BlockImage layBlocks(const std::vector<std::vector<std::uint8_t>>& records, std::uint32_t recordSize,
                     std::uint32_t blockSize, int perBlockWanted, bool scatter)
{
    const std::uint32_t maxPer = (blockSize - 6) / recordSize;
    const std::uint32_t per = perBlockWanted > 0 ? std::min<std::uint32_t>(maxPer, static_cast<std::uint32_t>(perBlockWanted)) : maxPer;
    const std::size_t nBlocks = (records.size() + per - 1) / per;
    if (nBlocks > 0xFFFF)
        throw std::invalid_argument("too many records for one table file");
    // Chain position k is stored in physical block place[k] (0-based). A
    // scattered table puts every other block at the end of the file, as
    // block splits do.
    std::vector<std::size_t> place(nBlocks);
    std::iota(place.begin(), place.end(), std::size_t{0});
    if (scatter && nBlocks > 2) {
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < nBlocks; k += 2) order.push_back(k);
        for (std::size_t k = 1; k < nBlocks; k += 2) order.push_back(k);
        for (std::size_t phys = 0; phys < nBlocks; ++phys) place[order[phys]] = phys;
    }
    BlockImage img;
    img.data.assign(nBlocks * blockSize, 0);
    img.blockOfRecord.resize(records.size());
    img.slotOfRecord.resize(records.size());
    img.blocks = static_cast<std::uint16_t>(nBlocks);
    for (std::size_t k = 0; k < nBlocks; ++k) {
        const std::size_t phys = place[k];
        const std::span<std::uint8_t> block(img.data.data() + phys * blockSize, blockSize);
        const std::uint16_t next = k + 1 < nBlocks ? static_cast<std::uint16_t>(place[k + 1] + 1) : 0;
        const std::uint16_t prev = k > 0 ? static_cast<std::uint16_t>(place[k - 1] + 1) : 0;
        const std::size_t firstRec = k * per;
        const std::size_t count = std::min<std::size_t>(per, records.size() - firstRec);
        putLe16(block, 0, next);
        putLe16(block, 2, prev);
        putLe16(block, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>((static_cast<std::int32_t>(count) - 1) * static_cast<std::int32_t>(recordSize))));
        for (std::size_t s = 0; s < count; ++s) {
            const auto& rec = records[firstRec + s];
            std::copy(rec.begin(), rec.end(), block.begin() + 6 + static_cast<std::ptrdiff_t>(s * recordSize));
            img.blockOfRecord[firstRec + s] = static_cast<std::uint16_t>(phys + 1);
            img.slotOfRecord[firstRec + s] = static_cast<std::uint16_t>(s);
        }
    }
    if (nBlocks > 0) {
        img.first = static_cast<std::uint16_t>(place.front() + 1);
        img.last = static_cast<std::uint16_t>(place.back() + 1);
    }
    return img;
}

std::vector<std::uint8_t> concat(const std::vector<std::uint8_t>& header, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out(header);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A B-tree file (.PX, .Y, .YG) over the blocks of a data file: one entry per
// block with the key of its first record, then levels above until one block
// holds them all.
std::vector<std::uint8_t> buildTree(const HeaderParams& base, const std::vector<std::vector<std::uint8_t>>& firstKeys,
                                    const std::vector<std::uint16_t>& blockNumbers,
                                    const std::vector<std::uint16_t>& counts, std::uint32_t keySize)
{
    HeaderParams p = base;
    const std::uint32_t rs = keySize + 6;
    const std::uint32_t bs = p.blockKiB * 1024u;
    const std::uint32_t per = (bs - 6) / rs;
    struct Entry { std::vector<std::uint8_t> key; std::uint16_t block; std::uint32_t count; };
    std::vector<Entry> level;
    for (std::size_t i = 0; i < firstKeys.size(); ++i)
        level.push_back({firstKeys[i], blockNumbers[i], counts[i]});
    std::vector<std::vector<std::uint8_t>> treeRecords;
    std::vector<std::size_t> blockSizes; // records per tree block, in file order
    std::uint16_t nextBlock = 1;
    std::uint16_t root = 0;
    int levels = 0;
    std::size_t total = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<Entry> upper;
        for (std::size_t i = 0; i < level.size(); i += per) {
            const std::size_t n = std::min<std::size_t>(per, level.size() - i);
            std::uint32_t sum = 0;
            for (std::size_t k = i; k < i + n; ++k) {
                std::vector<std::uint8_t> rec(level[k].key);
                rec.resize(rs, 0);
                encodeInteger(std::span(rec).subspan(keySize, 2), level[k].block);
                encodeInteger(std::span(rec).subspan(keySize + 2, 2), static_cast<std::int32_t>(std::min<std::uint32_t>(level[k].count, 32767)));
                treeRecords.push_back(std::move(rec));
                sum += level[k].count;
            }
            blockSizes.push_back(n);
            upper.push_back({level[i].key, nextBlock, sum});
            root = nextBlock;
            ++nextBlock;
            total += n;
        }
        if (upper.size() <= 1)
            break;
        level = std::move(upper);
    }
    // Write the tree blocks in one chain, in the order they were made.
    std::vector<std::uint8_t> data(blockSizes.size() * bs, 0);
    std::size_t r = 0;
    for (std::size_t b = 0; b < blockSizes.size(); ++b) {
        const std::span<std::uint8_t> block(data.data() + b * bs, bs);
        putLe16(block, 0, b + 1 < blockSizes.size() ? static_cast<std::uint16_t>(b + 2) : 0);
        putLe16(block, 2, static_cast<std::uint16_t>(b));
        putLe16(block, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>((static_cast<std::int32_t>(blockSizes[b]) - 1) * static_cast<std::int32_t>(rs))));
        for (std::size_t s = 0; s < blockSizes[b]; ++s, ++r)
            std::copy(treeRecords[r].begin(), treeRecords[r].end(), block.begin() + 6 + static_cast<std::ptrdiff_t>(s * rs));
    }
    p.recordSize = static_cast<std::uint16_t>(rs);
    p.numRecords = static_cast<std::uint32_t>(total);
    p.fileBlocks = p.blocksInUse = static_cast<std::uint16_t>(blockSizes.size());
    p.firstBlock = blockSizes.empty() ? 0 : 1;
    p.lastBlock = static_cast<std::uint16_t>(blockSizes.size());
    p.indexRoot = root;
    p.indexLevels = static_cast<std::uint8_t>(blockSizes.empty() ? 0 : levels);
    return concat(makeHeader(p), data);
}

} // namespace

TableFiles buildTable(const TableSpec& spec, const std::vector<Row>& rowsIn)
{
    const std::vector<Column> cols = layout(spec.columns);
    if (cols.empty() || cols.size() > 255)
        throw std::invalid_argument("a table needs 1 to 255 columns");
    const std::uint32_t recordSize = cols.back().offset + cols.back().width;
    const std::uint32_t blockSize = spec.blockKiB * 1024u;
    if (recordSize > blockSize - 6)
        throw std::invalid_argument("records larger than a block");
    const CodePage cp = CodePage::forTable(spec.codePage, true, spec.sortOrderName);
    const std::size_t keyCount = static_cast<std::size_t>(spec.keyFields);
    const std::size_t keyBytes = keyCount ? cols[keyCount - 1].offset + cols[keyCount - 1].width : 0;

    MemoWriter memo;
    RecordEncoder encoder(cols, cp, memo);
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(rowsIn.size());
    std::int32_t maxAutoInc = 0;
    for (const auto& row : rowsIn) {
        std::vector<std::uint8_t> rec(recordSize, 0);
        encoder.encode(rec, row);
        records.push_back(std::move(rec));
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (cols[i].type == FieldType::AutoInc)
                if (const auto* v = std::get_if<std::int32_t>(&row[i]))
                    maxAutoInc = std::max(maxAutoInc, *v);
    }
    // A keyed table keeps its records in key order; encoded keys sort bytewise.
    if (keyCount) {
        std::stable_sort(records.begin(), records.end(), [keyBytes](const auto& a, const auto& b) {
            return std::lexicographical_compare(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(keyBytes),
                                                b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keyBytes));
        });
    }
    const BlockImage img = layBlocks(records, recordSize, blockSize, spec.recordsPerBlock, spec.scatterBlocks);

    HeaderParams h;
    h.kind = keyCount ? FileKind::KeyedTable : FileKind::UnkeyedTable;
    h.fileVersion = spec.fileVersion;
    h.blockKiB = spec.blockKiB;
    h.recordSize = static_cast<std::uint16_t>(recordSize);
    h.numRecords = static_cast<std::uint32_t>(records.size());
    h.fileBlocks = h.blocksInUse = img.blocks;
    h.firstBlock = img.first;
    h.lastBlock = img.last;
    h.keyFields = static_cast<std::uint16_t>(keyCount);
    h.codePage = spec.codePage;
    h.sortOrderId = spec.sortOrderId;
    h.sortOrderName = spec.sortOrderName;
    h.tableName = spec.tableName;
    h.autoInc = static_cast<std::uint32_t>(maxAutoInc);
    h.changeCount = spec.changeCount;
    for (const auto& c : cols)
        h.fields.push_back({c.name, c.type, c.size});

    TableFiles files;
    files[".DB"] = concat(makeHeader(h), img.data);
    if (memo.used())
        files[".MB"] = memo.bytes();

    const std::string stem = std::filesystem::path(spec.tableName).stem().string();
    if (keyCount) {
        HeaderParams px;
        px.kind = FileKind::PrimaryIndex;
        px.fileVersion = spec.fileVersion;
        px.blockKiB = 2;
        px.sortOrderId = spec.sortOrderId;
        px.tableName = stem + ".PX";
        for (std::size_t i = 0; i < keyCount; ++i)
            px.fields.push_back({"", cols[i].type, cols[i].size});
        std::vector<std::vector<std::uint8_t>> firstKeys;
        std::vector<std::uint16_t> blockNumbers, counts;
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (img.slotOfRecord[r] != 0)
                continue;
            firstKeys.emplace_back(records[r].begin(), records[r].begin() + static_cast<std::ptrdiff_t>(keyBytes));
            blockNumbers.push_back(img.blockOfRecord[r]);
            std::uint16_t n = 0;
            for (std::size_t k = r; k < records.size() && img.blockOfRecord[k] == img.blockOfRecord[r]; ++k) ++n;
            counts.push_back(n);
        }
        files[".PX"] = buildTree(px, firstKeys, blockNumbers, counts, static_cast<std::uint32_t>(keyBytes));
    }

    int compositeNumber = 0;
    for (const auto& ix : spec.indexes) {
        std::vector<std::size_t> keyCols;
        for (const auto& name : ix.fields) {
            const auto it = std::find_if(cols.begin(), cols.end(), [&](const Column& c) { return text::equalsIgnoringAsciiCase(c.name, name); });
            if (it == cols.end())
                throw std::invalid_argument("index field '" + name + "' is not a column");
            keyCols.push_back(static_cast<std::size_t>(it - cols.begin()));
        }
        const bool composite = !ix.name.empty() || keyCols.size() > 1 || ix.caseInsensitive;
        // Entry fields: the indexed fields, then the primary key (or the
        // record's sequence number), then the block hint.
        std::vector<HeaderParams::Field> xFields;
        std::vector<std::uint16_t> ids;
        for (std::size_t k : keyCols) {
            xFields.push_back({cols[k].name, cols[k].type, cols[k].size});
            ids.push_back(static_cast<std::uint16_t>((k + 1) | (ix.descending ? 0x8000u : 0u)));
        }
        if (keyCount) {
            for (std::size_t i = 0; i < keyCount; ++i)
                xFields.push_back({cols[i].name, cols[i].type, cols[i].size});
        } else {
            xFields.push_back({"Tup No", FieldType::Long, 4});
        }
        xFields.push_back({"Blk Num", FieldType::Short, 2});
        if (!keyCount)
            xFields.push_back({"Tup Offset", FieldType::Short, 2});
        for (std::size_t i = keyCols.size(); i < xFields.size(); ++i)
            ids.push_back(static_cast<std::uint16_t>(i - keyCols.size() + 2));

        std::vector<std::vector<std::uint8_t>> entries;
        std::uint32_t entrySize = 0;
        for (const auto& f : xFields)
            entrySize += *storedWidth(f.type, f.size);
        const std::uint32_t xKeySize = entrySize - (keyCount ? 2u : 4u);
        for (std::size_t r = 0; r < records.size(); ++r) {
            std::vector<std::uint8_t> e;
            for (std::size_t k : keyCols) {
                auto from = records[r].begin() + cols[k].offset;
                std::vector<std::uint8_t> part(from, from + cols[k].width);
                if (ix.caseInsensitive && cols[k].type == FieldType::Alpha)
                    for (auto& b : part)
                        if (b >= 'a' && b <= 'z') b = static_cast<std::uint8_t>(b - 32);
                e.insert(e.end(), part.begin(), part.end());
            }
            std::vector<std::uint8_t> tail(entrySize - e.size(), 0);
            if (keyCount) {
                std::copy(records[r].begin(), records[r].begin() + static_cast<std::ptrdiff_t>(keyBytes), tail.begin());
                encodeInteger(std::span(tail).subspan(keyBytes, 2), img.blockOfRecord[r]);
            } else {
                encodeInteger(std::span(tail).subspan(0, 4), static_cast<std::int64_t>(r + 1));
                encodeInteger(std::span(tail).subspan(4, 2), img.blockOfRecord[r]);
                encodeInteger(std::span(tail).subspan(6, 2), static_cast<std::int64_t>(img.slotOfRecord[r]) * recordSize);
            }
            e.insert(e.end(), tail.begin(), tail.end());
            entries.push_back(std::move(e));
        }
        std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
            const bool less = std::lexicographical_compare(a.begin(), a.begin() + xKeySize, b.begin(), b.begin() + xKeySize);
            if (!ix.descending)
                return less;
            return std::lexicographical_compare(b.begin(), b.begin() + xKeySize, a.begin(), a.begin() + xKeySize);
        });
        const std::uint32_t xBlockSize = blockSize;
        const BlockImage ximg = layBlocks(entries, entrySize, xBlockSize, 0, false);

        std::string ext;
        char buf[16];
        if (composite) {
            std::snprintf(buf, sizeof buf, "%d", compositeNumber++);
            ext = std::string(".XG") + buf;
        } else {
            std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(keyCols[0] + 1));
            ext = std::string(".X") + buf;
        }
        HeaderParams xh = h;
        xh.kind = composite ? FileKind::CompositeDataMaint : FileKind::SecondaryDataMaint;
        xh.recordSize = static_cast<std::uint16_t>(entrySize);
        xh.numRecords = static_cast<std::uint32_t>(entries.size());
        xh.fileBlocks = xh.blocksInUse = ximg.blocks;
        xh.firstBlock = ximg.first;
        xh.lastBlock = ximg.last;
        xh.keyFields = static_cast<std::uint16_t>(xFields.size() - (keyCount ? 1 : 2));
        xh.fields = xFields;
        xh.fieldIds = ids;
        xh.firstIndexedField = static_cast<std::uint8_t>(keyCols[0] + 1);
        xh.indexFlags = static_cast<std::uint8_t>((ix.caseInsensitive ? 0x01 : 0) | (ix.descending ? 0x10 : 0));
        xh.indexName = composite ? (ix.name.empty() ? ix.fields[0] : ix.name) : "";
        xh.tableName = stem + ext;
        xh.autoInc = 0;
        files[ext] = concat(makeHeader(xh), ximg.data);

        HeaderParams yh;
        yh.kind = composite ? FileKind::CompositeTree : FileKind::SecondaryTree;
        yh.fileVersion = spec.fileVersion;
        yh.blockKiB = 2;
        yh.sortOrderId = spec.sortOrderId;
        std::string yext = ext;
        yext[1] = 'Y';
        yh.tableName = stem + yext;
        for (std::size_t i = 0; i + (keyCount ? 1 : 2) < xFields.size(); ++i)
            yh.fields.push_back({"", xFields[i].type, xFields[i].size});
        std::vector<std::vector<std::uint8_t>> firstKeys;
        std::vector<std::uint16_t> blockNumbers, counts;
        for (std::size_t r = 0; r < entries.size(); ++r) {
            if (ximg.slotOfRecord[r] != 0)
                continue;
            firstKeys.emplace_back(entries[r].begin(), entries[r].begin() + xKeySize);
            blockNumbers.push_back(ximg.blockOfRecord[r]);
            std::uint16_t n = 0;
            for (std::size_t k = r; k < entries.size() && ximg.blockOfRecord[k] == ximg.blockOfRecord[r]; ++k) ++n;
            counts.push_back(n);
        }
        files[yext] = buildTree(yh, firstKeys, blockNumbers, counts, xKeySize);
    }
    return files;
}

void writeTable(const std::string& folder, const std::string& stem, const TableFiles& files)
{
    std::filesystem::create_directories(folder);
    for (const auto& [ext, bytes] : files) {
        const auto target = std::filesystem::path(folder) / (stem + ext);
        const auto temp = std::filesystem::path(folder) / (stem + ext + ".tmp");
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out)
                throw std::runtime_error("cannot write " + temp.string());
        }
        std::filesystem::rename(temp, target);
    }
}

} // namespace paradox::writer
