#include "ParadoxTable.h"

#include "AsciiCase.h"
#include "ByteOrder.h"
#include "FieldCodec.h"
#include "MemoFile.h"
#include "ParadoxError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <filesystem>
#include <thread>

namespace paradox {

namespace {

// Blocks read per call while scanning; large enough that the system call
// cost vanishes, small enough to stay in cache while it is compared.
constexpr std::size_t kChunkBytes = 256 * 1024;

bool sameStructure(const TableHeader& a, const TableHeader& b)
{
    if (a.recordSize != b.recordSize || a.headerSize != b.headerSize || a.blockSize != b.blockSize
        || a.kind != b.kind || a.fileVersion != b.fileVersion || a.encryptionKey != b.encryptionKey
        || a.codePage != b.codePage || a.fields.size() != b.fields.size() || a.sortOrderName != b.sortOrderName
        || a.keyFieldCount != b.keyFieldCount || a.hasCodePage != b.hasCodePage)
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const auto& x = a.fields[i];
        const auto& y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.declaredSize != y.declaredSize)
            return false;
    }
    return true;
}

} // namespace

ParadoxTable::ParadoxTable(std::string path, ReadOptions options)
    : m_path(std::move(path))
    , m_options(std::move(options))
{
    if (!m_options.opener)
        m_options.opener = &fileOpener();
    if (!m_options.sleep)
        m_options.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (m_options.attempts < 1)
        m_options.attempts = 1;
}

ParadoxTable::~ParadoxTable() = default;

std::unique_ptr<ParadoxTable> ParadoxTable::open(const std::string& path, ReadOptions options)
{
    std::unique_ptr<ParadoxTable> table(new ParadoxTable(path, std::move(options)));
    table->readConsistent(true, nullptr);
    return table;
}

RefreshResult ParadoxTable::refresh()
{
    RefreshResult result;
    readConsistent(false, &result);
    return result;
}

void ParadoxTable::readConsistent(bool initial, RefreshResult* result)
{
    std::string why;
    std::optional<ParadoxError> lastError;
    bool everStable = true;
    // What the attempt before saw: a writer busy between two attempts shows
    // as a difference even when each attempt was stable on its own.
    std::vector<std::uint8_t> seenHeader;
    std::string seenFailure;
    for (int attempt = 0; attempt < m_options.attempts; ++attempt) {
        if (attempt > 0)
            m_options.sleep(m_options.pause);
        bool stable = true;
        try {
            if (readOnce(initial, result, why, stable))
                return;
            lastError.reset();
        } catch (const ParadoxError& e) {
            switch (e.kind()) {
            case ErrorKind::Missing:
            case ErrorKind::Unreadable:
            case ErrorKind::PasswordProtected:
            case ErrorKind::UnknownCodePage:
            case ErrorKind::Unsupported:
                throw; // reading again will not change these
            default:
                lastError = e;
                why = e.what();
                if (why.rfind(m_path + ": ", 0) == 0)
                    why.erase(0, m_path.size() + 2);
            }
        }
        if (attempt > 0 && (why != seenFailure || m_newHeaderBytes != seenHeader))
            stable = false;
        seenFailure = why;
        seenHeader = m_newHeaderBytes;
        everStable = everStable && stable;
    }
    if (lastError && everStable)
        throw *lastError;
    if (everStable)
        throw ParadoxError(ErrorKind::Corrupt, m_path, "table is damaged: " + why);
    throw ParadoxError(ErrorKind::Inconsistent, m_path,
                       "table kept changing while it was read (" + why + "); try again");
}

bool ParadoxTable::readOnce(bool initial, RefreshResult* result, std::string& why, bool& sourceStable)
{
    const auto source = m_options.opener->open(m_path);
    const std::uint64_t size = source->size();
    // A read that ends before the size the file had when it was opened means
    // the writer cut the file meanwhile (a restructure rewrites it whole).
    auto cutShort = [&](std::uint64_t at, std::size_t wanted, std::size_t read) {
        if (read >= wanted || at + read >= size)
            return false;
        why = "the file got shorter while it was read";
        sourceStable = false;
        return true;
    };

    // Header: the fixed part first, to learn the header's length.
    m_newHeaderBytes.resize(kFixedHeaderBytes);
    std::size_t got = source->readAt(0, m_newHeaderBytes);
    if (cutShort(0, kFixedHeaderBytes, got))
        return false;
    m_newHeaderBytes.resize(got);
    if (got >= 4) {
        const std::uint16_t headerSize = le16(m_newHeaderBytes, 2);
        if (headerSize > got) {
            m_newHeaderBytes.resize(headerSize);
            got = source->readAt(0, m_newHeaderBytes);
            if (cutShort(0, headerSize, got))
                return false;
            m_newHeaderBytes.resize(got);
        }
    }
    const bool headerChanged = initial || m_newHeaderBytes != m_headerBytes;
    TableHeader parsed;
    bool fresh = initial;
    if (headerChanged) {
        parsed = parseHeader(m_newHeaderBytes, size, m_path);
        if (!parsed.isTable() && !parsed.isTree() && !parsed.isSecondaryData())
            throw ParadoxError(ErrorKind::NotParadox, m_path, "not a Paradox table");
        if (parsed.isEncrypted())
            throw ParadoxError(ErrorKind::PasswordProtected, m_path,
                               "table is password-protected; this reader does not decrypt tables");
        fresh = initial || !sameStructure(parsed, m_header);
    }
    const TableHeader& h = headerChanged ? parsed : m_header;

    const std::uint32_t bs = h.blockSize;
    const std::uint64_t dataBytes = size > h.headerSize ? size - h.headerSize : 0;
    const std::uint32_t blocksInFile = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(h.fileBlocks, (dataBytes + bs - 1) / bs));

    // Scan the data area, keeping the blocks whose bytes differ from the image.
    const std::uint32_t oldBlocks = fresh ? 0u : static_cast<std::uint32_t>(m_present.size());
    m_pendingBlocks.clear();
    m_pendingBytes.clear();
    m_pendingPresent.clear();
    // A first read keeps every block: room for all of them at once, so that
    // each byte is written once and the bytes become the image as they lie.
    if (fresh)
        m_pendingBytes.reserve(std::size_t(blocksInFile) * bs);
    const std::size_t blocksPerChunk = std::max<std::size_t>(1, kChunkBytes / bs);
    m_scratch.resize(blocksPerChunk * bs);
    for (std::uint32_t first = 1; first <= blocksInFile; first += static_cast<std::uint32_t>(blocksPerChunk)) {
        const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(blocksPerChunk), blocksInFile - first + 1);
        const std::uint64_t at = h.headerSize + std::uint64_t(first - 1) * bs;
        const std::size_t read = source->readAt(at, std::span(m_scratch.data(), std::size_t(n) * bs));
        if (cutShort(at, std::size_t(n) * bs, read))
            return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t number = first + i;
            const std::size_t from = std::size_t(i) * bs;
            const auto present = static_cast<std::uint32_t>(read > from ? std::min<std::size_t>(bs, read - from) : 0);
            std::uint8_t* bytes = m_scratch.data() + from;
            std::memset(bytes + present, 0, bs - present);
            if (number <= oldBlocks && m_present[number - 1] == present
                && std::memcmp(bytes, m_image.data() + std::size_t(number - 1) * bs, bs) == 0)
                continue;
            // Each pending block is kept as its bytes, and how many of them
            // the file really holds.
            m_pendingBlocks.push_back(static_cast<std::uint16_t>(number));
            m_pendingPresent.push_back(present);
            m_pendingBytes.insert(m_pendingBytes.end(), bytes, bytes + bs);
        }
    }

    // A block that changed is read once more: a writer still busy with it
    // shows as a difference, and this read is thrown away.
    for (std::size_t k = 0; k < m_pendingBlocks.size(); ++k) {
        const std::uint32_t number = m_pendingBlocks[k];
        const std::uint8_t* kept = m_pendingBytes.data() + k * bs;
        const std::uint32_t present = m_pendingPresent[k];
        const std::size_t read = source->readAt(h.headerSize + std::uint64_t(number - 1) * bs,
                                                std::span(m_scratch.data(), present));
        if (read != present || std::memcmp(m_scratch.data(), kept, present) != 0) {
            why = "block " + std::to_string(number) + " changed while it was read";
            sourceStable = false;
            return false;
        }
    }
    // And the header must not have moved meanwhile.
    std::array<std::uint8_t, kFixedHeaderBytes> again{};
    const std::size_t againGot = source->readAt(0, again);
    if (againGot != std::min<std::size_t>(kFixedHeaderBytes, m_newHeaderBytes.size())
        || std::memcmp(again.data(), m_newHeaderBytes.data(), againGot) != 0) {
        why = "the header changed while the table was read";
        sourceStable = false;
        return false;
    }

    // Walk the chain over the image with the pending blocks laid on top.
    auto blockAt = [&](std::uint32_t number, std::uint32_t& present) -> const std::uint8_t* {
        const auto it = std::lower_bound(m_pendingBlocks.begin(), m_pendingBlocks.end(), number);
        if (it != m_pendingBlocks.end() && *it == number) {
            const std::size_t k = std::size_t(it - m_pendingBlocks.begin());
            present = m_pendingPresent[k];
            return m_pendingBytes.data() + k * bs;
        }
        if (number <= oldBlocks && number <= blocksInFile) {
            present = m_present[number - 1];
            return m_image.data() + std::size_t(number - 1) * bs;
        }
        present = 0;
        return nullptr;
    };

    m_newChain.clear();
    m_newRecords.clear();
    const std::uint32_t rs = h.recordSize;
    const std::uint32_t maxPerBlock = (bs - 6) / rs;
    std::uint32_t number = h.firstBlock;
    std::uint32_t previous = 0;
    std::uint64_t total = 0;
    while (number != 0) {
        if (number > h.fileBlocks) {
            why = "the block chain points outside the table (block " + std::to_string(number) + ")";
            return false;
        }
        if (m_newChain.size() >= h.fileBlocks) {
            why = "the block chain loops";
            return false;
        }
        std::uint32_t present = 0;
        const std::uint8_t* block = blockAt(number, present);
        if (!block || present < 6)
            throw ParadoxError(ErrorKind::Truncated, m_path,
                               "truncated: the file ends before block " + std::to_string(number));
        const std::span<const std::uint8_t> head(block, 6);
        const std::uint16_t next = le16(head, 0);
        const std::uint16_t prev = le16(head, 2);
        const std::int32_t lastOffset = les16(head, 4);
        if (prev != previous) {
            why = "block " + std::to_string(number) + " is not linked back to block " + std::to_string(previous);
            return false;
        }
        std::uint32_t count = 0;
        if (lastOffset == -static_cast<std::int32_t>(rs)) {
            count = 0;
        } else if (lastOffset >= 0 && lastOffset % static_cast<std::int32_t>(rs) == 0
                   && static_cast<std::uint32_t>(lastOffset) / rs < maxPerBlock) {
            count = static_cast<std::uint32_t>(lastOffset) / rs + 1;
        } else {
            why = "block " + std::to_string(number) + " has an impossible record count";
            return false;
        }
        if (6 + count * rs > present)
            throw ParadoxError(ErrorKind::Truncated, m_path,
                               "truncated: the file ends inside block " + std::to_string(number));
        m_newChain.push_back({static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(count)});
        const std::uint32_t base = (number - 1) * bs + 6;
        for (std::uint32_t s = 0; s < count; ++s)
            m_newRecords.push_back(base + s * rs);
        total += count;
        previous = number;
        number = next;
    }
    if (total != h.numRecords) {
        why = "the header counts " + std::to_string(h.numRecords) + " records but the blocks hold "
            + std::to_string(total);
        return false;
    }
    if (!m_newChain.empty() && (m_newChain.size() != h.blocksInUse || previous != h.lastBlock)) {
        why = "the block chain does not end where the header says";
        return false;
    }

    // Consistent: make it the table's image.
    const bool layoutChanged = fresh || headerChanged
        || !std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(),
                       [](const Block& a, const Block& b) { return a.number == b.number && a.count == b.count; });
    if (fresh) {
        // Every block is pending, in file order: the pending bytes are the image.
        m_image.swap(m_pendingBytes);
        m_present.swap(m_pendingPresent);
    } else {
        if (blocksInFile != m_present.size()) {
            m_image.resize(std::size_t(blocksInFile) * bs);
            m_present.resize(blocksInFile);
        }
        for (std::size_t k = 0; k < m_pendingBlocks.size(); ++k) {
            const std::uint32_t n = m_pendingBlocks[k];
            std::memcpy(m_image.data() + std::size_t(n - 1) * bs, m_pendingBytes.data() + k * bs, bs);
            m_present[n - 1] = m_pendingPresent[k];
        }
    }
    m_chain.swap(m_newChain);
    m_records.swap(m_newRecords);
    if (headerChanged) {
        m_header = std::move(parsed);
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
    }
    m_headerBytes.swap(m_newHeaderBytes);
    if (fresh) {
        m_pendingBytes = {};
        m_pendingPresent = {};
        m_scratch = {};
    }
    if (result) {
        result->changed = headerChanged || !m_pendingBlocks.empty();
        result->layoutChanged = layoutChanged;
        result->structureChanged = fresh && !initial;
        result->changedBlocks.assign(m_pendingBlocks.begin(), m_pendingBlocks.end());
    }
    return true;
}

int ParadoxTable::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_header.fields.size(); ++i)
        if (equalsIgnoringAsciiCase(m_header.fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::span<const std::uint8_t> ParadoxTable::record(std::size_t row) const
{
    return {m_image.data() + m_records.at(row), m_header.recordSize};
}

std::span<const std::uint8_t> ParadoxTable::fieldBytes(std::size_t row, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    return record(row).subspan(f.offset, f.width);
}

std::uint16_t ParadoxTable::blockOf(std::size_t row) const
{
    return static_cast<std::uint16_t>(m_records.at(row) / m_header.blockSize + 1);
}

bool ParadoxTable::isBlank(std::size_t row, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    const auto bytes = fieldBytes(row, field);
    switch (f.type) {
    case FieldType::Alpha:
        return bytes[0] == 0;
    case FieldType::Memo: case FieldType::Blob: case FieldType::FmtMemo:
    case FieldType::Ole: case FieldType::Graphic:
        return le32(bytes, f.width - 6u) == 0;
    default:
        return allZero(bytes);
    }
}

Value ParadoxTable::value(std::size_t row, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    const auto bytes = fieldBytes(row, field);
    switch (f.type) {
    case FieldType::Alpha: {
        const auto text = alphaBytes(bytes);
        if (text.empty())
            return Blank{};
        return m_codePage.toUtf8(text, m_path);
    }
    case FieldType::Date:
        if (auto v = decodeInteger(bytes)) return Date{*v};
        return Blank{};
    case FieldType::Time:
        if (auto v = decodeInteger(bytes)) return TimeOfDay{*v};
        return Blank{};
    case FieldType::Short: case FieldType::Long: case FieldType::AutoInc:
        if (auto v = decodeInteger(bytes)) return *v;
        return Blank{};
    case FieldType::Money: case FieldType::Number:
        if (auto v = decodeDouble(bytes)) return *v;
        return Blank{};
    case FieldType::Timestamp:
        if (auto v = decodeDouble(bytes)) return Timestamp{*v};
        return Blank{};
    case FieldType::Logical:
        if (auto v = decodeLogical(bytes[0])) return *v;
        return Blank{};
    case FieldType::Bcd:
        if (auto v = decodeBcd(bytes, f.declaredSize)) return Decimal{std::move(*v)};
        return Blank{};
    case FieldType::Bytes:
        if (allZero(bytes)) return Blank{};
        return ByteString{{bytes.begin(), bytes.end()}};
    case FieldType::Memo: case FieldType::Blob: case FieldType::FmtMemo:
    case FieldType::Ole: case FieldType::Graphic:
        return blobValue(bytes, f);
    }
    return Blank{};
}

std::string ParadoxTable::memoPath() const
{
    if (!m_memoPath.empty())
        return m_memoPath;
    const std::filesystem::path p(m_path);
    const std::string stem = p.stem().string();
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    try {
        for (const auto& name : m_options.opener->list(folder)) {
            const std::filesystem::path candidate(name);
            if (equalsIgnoringAsciiCase(candidate.stem().string(), stem)
                && equalsIgnoringAsciiCase(candidate.extension().string(), ".MB"))
                return m_memoPath = (std::filesystem::path(folder) / name).string();
        }
    } catch (const ParadoxError&) {
        // An unlistable folder still lets the usual name be tried.
    }
    return (std::filesystem::path(folder) / (stem + ".MB")).string();
}

Value ParadoxTable::blobValue(std::span<const std::uint8_t> bytes, const FieldInfo& f) const
{
    const std::size_t leader = f.width - 10u;
    const BlobPointer ptr = parseBlobPointer(bytes.data() + leader);
    if (ptr.length == 0)
        return Blank{};
    std::vector<std::uint8_t> data;
    // A value that points into the .MB is read there even when it would fit
    // the leader: a graphic's length counts its 8-byte prefix, which the
    // leader does not hold.
    if (ptr.length <= leader && ptr.offset == 0) {
        data.assign(bytes.begin(), bytes.begin() + ptr.length);
    } else {
        const std::string mb = memoPath();
        std::optional<ParadoxError> last;
        for (int attempt = 0; attempt < m_options.attempts; ++attempt) {
            if (attempt > 0)
                m_options.sleep(m_options.pause);
            try {
                const auto source = m_options.opener->open(mb);
                data = readBlob(*source, ptr);
                last.reset();
                break;
            } catch (const ParadoxError& e) {
                if (e.kind() == ErrorKind::Missing || e.kind() == ErrorKind::Unreadable)
                    throw;
                last = e;
            }
        }
        if (last)
            throw ParadoxError(ErrorKind::Corrupt, m_path,
                               std::string("a blob value cannot be read: ") + last->what());
        // Graphic and OLE values carry an 8-byte prefix in the memo file:
        // 01 00 00 01 (graphic) or 01 00 00 02 (OLE), then the payload length.
        if ((f.type == FieldType::Graphic || f.type == FieldType::Ole) && data.size() >= 8 && data[0] == 1
            && data[1] == 0 && data[2] == 0 && (data[3] == 1 || data[3] == 2)
            && le32(data, 4) == data.size() - 8)
            data.erase(data.begin(), data.begin() + 8);
    }
    if (f.type == FieldType::Memo)
        return m_codePage.toUtf8(data, m_path);
    return ByteString{std::move(data)};
}

} // namespace paradox
