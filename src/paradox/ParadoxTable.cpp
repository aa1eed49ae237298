#include "ParadoxTable.h"

#include "BlockWindow.h"
#include "ByteOrder.h"
#include "ParadoxError.h"
#include "ParadoxTablePass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

namespace paradox {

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

std::unique_ptr<ParadoxTable> ParadoxTable::open(const std::string& path, ReadOptions options, RecordSink* sink)
{
    std::unique_ptr<ParadoxTable> table(new ParadoxTable(path, std::move(options)));
    table->readConsistent(true, nullptr, sink);
    return table;
}

RefreshResult ParadoxTable::refresh(RecordSink* sink)
{
    RefreshResult result;
    readConsistent(false, &result, sink);
    return result;
}

void ParadoxTable::readConsistent(bool initial, RefreshResult* result, RecordSink* sink)
{
    Attempt last;
    bool everStable = true;
    try {
        for (int attempt = 0; attempt < m_options.attempts; ++attempt) {
            if (attempt > 0)
                m_options.sleep(m_options.pause);
            Attempt now = readOnce(initial, result, sink);
            if (now.status == Attempt::Status::Done)
                return;
            // A writer busy between two attempts shows as other bytes read,
            // even when each attempt was stable on its own.
            if (now.status == Attempt::Status::Changing
                || (attempt > 0 && (now.digest != last.digest || now.why != last.why)))
                everStable = false;
            last = std::move(now);
        }
    } catch (const std::bad_alloc&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "cannot be read: not enough memory");
    } catch (const std::length_error&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "cannot be read: not enough memory");
    }
    if (everStable && last.error)
        throw *last.error;
    if (everStable)
        throw ParadoxError(ErrorKind::Corrupt, m_path, "table is damaged: " + last.why);
    throw ParadoxError(ErrorKind::Inconsistent, m_path,
                       "table kept changing while it was read (" + last.why + "); try again");
}

ParadoxTable::Attempt ParadoxTable::readOnce(bool initial, RefreshResult* result, RecordSink* sink)
{
    const auto source = m_options.opener->open(m_path);
    m_pendingBlocks.clear();
    m_visits.clear();
    m_refillCount = 0;
    Pass pass;
    pass.size = source->size();
    pass.initial = initial;
    if (readHeader(*source, pass)) {
        try {
            parseIfChanged(initial, pass);
            walkChain(*source, pass);
        } catch (const ParadoxError& e) {
            if (readingAgainCannotMend(e.kind()))
                throw;
            pass.fail(e, m_path);
        }
    }
    // Anything new, and any fault, counts only when a second read agrees.
    Digest digest;
    if (!pass.changing) {
        if (pass.failed() || pass.headerChanged || !m_pendingBlocks.empty())
            readAgain(*source, pass, pass.failed() ? &digest : nullptr,
                      pass.failed() || (pass.fresh && !pass.initial) ? nullptr : sink);
        else
            headerStill(*source, pass);
    }
    Attempt attempt;
    attempt.why = pass.why;
    if (pass.changing) {
        attempt.status = Attempt::Status::Changing;
    } else if (pass.failed()) {
        attempt.status = Attempt::Status::Failed;
        attempt.error = pass.error;
        attempt.digest = digest.value();
    } else {
        commit(pass, result);
    }
    return attempt;
}

bool ParadoxTable::readHeader(const ByteSource& source, Pass& pass)
{
    if (readHeaderBytes(source, m_newHeaderBytes, m_path))
        return true;
    pass.changed("the file got shorter while it was read");
    return false;
}

void ParadoxTable::parseIfChanged(bool initial, Pass& pass)
{
    pass.headerChanged = initial || m_newHeaderBytes != m_headerBytes;
    if (!pass.headerChanged) {
        pass.header = &m_header;
        return;
    }
    pass.parsed = parseHeader(m_newHeaderBytes, pass.size, m_path);
    if (!pass.parsed.isTable() && !pass.parsed.isTree() && !pass.parsed.isSecondaryData())
        throw ParadoxError(ErrorKind::NotParadox, m_path, "not a Paradox table");
    if (pass.parsed.isEncrypted())
        throw ParadoxError(ErrorKind::PasswordProtected, m_path,
                           "table is password-protected; this reader does not decrypt tables");
    pass.fresh = initial || !sameRecordLayout(pass.parsed, m_header);
    pass.header = &pass.parsed;
}

// Follows the chain from the header's first block, reading only the blocks
// it reaches, and checks it as it goes. Of each block only its digest is
// kept; a block whose digest differs from the accepted one is new.
void ParadoxTable::walkChain(const ByteSource& source, Pass& pass)
{
    const TableHeader& h = *pass.header;
    const std::uint32_t bs = h.blockSize;
    const std::uint64_t dataBytes = pass.size > h.headerSize ? pass.size - h.headerSize : 0;
    pass.blocksInFile = static_cast<std::uint32_t>(std::min<std::uint64_t>(h.fileBlocks, (dataBytes + bs - 1) / bs));
    m_pendingBlocks.clear();
    m_visits.clear();
    m_newChain.clear();
    m_newRecords.clear();
    m_newSlotOf.assign(std::size_t(pass.blocksInFile) + 1, 0);
    // Room for the chain the header announces (at most 65,535 blocks of 16
    // bytes, and no more than the file holds), so that a first read does not
    // copy it over and over as it grows.
    const std::size_t blocks = std::min<std::size_t>(h.blocksInUse, pass.blocksInFile) + 1;
    m_visits.reserve(blocks);
    m_newChain.reserve(blocks);

    BlockWindow window(source, {h.headerSize, bs, pass.blocksInFile}, m_window);
    std::uint32_t number = h.firstBlock;
    std::uint64_t total = 0;
    while (number != 0) {
        if (number > h.fileBlocks)
            return pass.fail("the block chain points outside the table (block " + std::to_string(number) + ")");
        if (number > pass.blocksInFile)
            throw ParadoxError(ErrorKind::Truncated, m_path,
                               "truncated: the file ends before block " + std::to_string(number));
        if (m_newSlotOf[number] != 0)
            return pass.fail("the block chain loops");
        BlockWindow::Block got;
        if (!window.fetch(number, got))
            return pass.changed("the file got shorter while it was read");
        const std::span<const std::uint8_t> bytes(got.bytes, got.present);
        m_visits.push_back({static_cast<std::uint16_t>(number), 0, got.present, dataBlockDigest(bytes, h.recordSize)});
        m_newSlotOf[number] = static_cast<std::uint32_t>(m_visits.size());
        if (!checkBlock(number, bytes, pass))
            return;
        if (!sameAsAccepted(m_newChain.back(), pass))
            m_pendingBlocks.push_back(static_cast<std::uint16_t>(number));
        total += m_newChain.back().count;
        number = ControlBytes(bytes, m_path, "a block").u16(0);
    }
    if (total != h.numRecords)
        return pass.fail("the header counts " + std::to_string(h.numRecords) + " records but the blocks hold "
                         + std::to_string(total));
    if (!m_newChain.empty() && (m_newChain.size() != h.blocksInUse || m_newChain.back().number != h.lastBlock))
        return pass.fail("the block chain does not end where the header says");
}

// Checks one block of the chain against the one before it and adds it (the
// visit just made) and its records to the new chain.
bool ParadoxTable::checkBlock(std::uint32_t number, std::span<const std::uint8_t> block, Pass& pass)
{
    const TableHeader& h = *pass.header;
    if (block.size() < 6)
        throw ParadoxError(ErrorKind::Truncated, m_path,
                           "truncated: the file ends before block " + std::to_string(number));
    const ControlBytes head(block, m_path, "a block");
    const std::uint32_t previous = m_newChain.empty() ? 0u : m_newChain.back().number;
    if (head.u16(2) != previous) {
        pass.fail("block " + std::to_string(number) + " is not linked back to block " + std::to_string(previous));
        return false;
    }
    const std::uint32_t rs = h.recordSize;
    const std::int32_t lastOffset = head.s16(4);
    std::uint32_t count = 0;
    if (lastOffset == -static_cast<std::int32_t>(rs)) {
        count = 0;
    } else if (lastOffset >= 0 && lastOffset % static_cast<std::int32_t>(rs) == 0
               && static_cast<std::uint32_t>(lastOffset) / rs < h.recordsPerBlock()) {
        count = static_cast<std::uint32_t>(lastOffset) / rs + 1;
    } else {
        pass.fail("block " + std::to_string(number) + " has an impossible record count");
        return false;
    }
    if (6 + count * rs > block.size())
        throw ParadoxError(ErrorKind::Truncated, m_path,
                           "truncated: the file ends inside block " + std::to_string(number));
    // A record is known by its block's place in the chain and its slot in
    // the block, 16 bits each: a chain has at most 65,535 blocks, and a
    // block of at most 32 KiB fewer records than that.
    const auto place = static_cast<std::uint32_t>(m_newChain.size());
    Block visited = m_visits.back();
    visited.count = static_cast<std::uint16_t>(count);
    m_newChain.push_back(visited);
    for (std::uint32_t s = 0; s < count; ++s)
        m_newRecords.push_back(place << 16 | s);
    return true;
}

// Whether the block is, byte for byte (by its digest), one the last accepted
// read had under the same number.
bool ParadoxTable::sameAsAccepted(const Block& block, const Pass& pass) const
{
    if (pass.fresh || block.number >= m_slotOf.size() || m_slotOf[block.number] == 0)
        return false;
    const Block& before = m_chain[m_slotOf[block.number] - 1];
    return before.present == block.present && before.digest == block.digest;
}

// The header and every block this pass reached, read once more: they must
// be what the pass read (by their digests). `digest`, when given, takes what
// was read; `sink`, when given, every record, from this confirming read.
bool ParadoxTable::readAgain(const ByteSource& source, Pass& pass, Digest* digest, RecordSink* sink)
{
    m_headerAgain.resize(m_newHeaderBytes.size());
    if (source.readAt(0, m_headerAgain) != m_headerAgain.size() || m_headerAgain != m_newHeaderBytes) {
        pass.changed("the header changed while the table was read");
        return false;
    }
    if (digest) {
        digest->add(pass.size);
        digest->add(m_newHeaderBytes);
    }
    if (sink && pass.initial && pass.header) {
        // Nothing was accepted before an open, so the header read can be
        // shown as the table's at once; the open's commit puts it there too.
        m_header = pass.parsed;
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
        sink->layout(*this);
    }
    const std::optional<MemoHold> hold = sink ? std::make_optional<MemoHold>(*this) : std::nullopt;
    if (sink)
        sink->begin(m_newRecords.size());
    // An open has no accepted state to keep readable meanwhile: its cache
    // takes the chain's first blocks straight from this read, and a failed
    // attempt's are forgotten by the next.
    if (pass.initial && pass.header) {
        m_cache.reset(pass.header->blockSize, m_newChain.size());
        m_lastBlock = nullptr;
    }
    if (!pass.header || m_visits.empty())
        return true;
    m_refillCount = 0;
    m_refillRoom = pass.fresh ? BlockCache::capacityFor(pass.header->blockSize) : m_cache.room();
    const std::uint32_t bs = pass.header->blockSize;
    const std::uint32_t rs = pass.header->recordSize;
    BlockWindow window(source, {pass.header->headerSize, bs, pass.blocksInFile}, m_window);
    std::size_t row = 0;
    for (std::size_t k = 0; k < m_visits.size(); ++k) {
        const Block& visit = m_visits[k];
        BlockWindow::Block got;
        if (!window.fetch(visit.number, got)) {
            pass.changed("the file got shorter while it was read");
            return false;
        }
        if (!visit.heldBy(std::span(got.bytes, got.present), rs)) {
            pass.changed("block " + std::to_string(visit.number) + " changed while it was read");
            return false;
        }
        if (digest) {
            digest->add(visit.number);
            digest->add(visit.present);
            digest->add(visit.digest);
        }
        if (sink && k < m_newChain.size() && !handOver(source, *pass.header, m_newChain[k], got.bytes, row, *sink)) {
            pass.changed("block " + std::to_string(visit.number) + " changed while its memo values were read");
            return false;
        }
        if (!pass.initial)
            keepForCache(visit, got.bytes, pass);
        else if (k < m_newChain.size() && k < m_cache.capacity())
            m_cache.put(static_cast<std::uint32_t>(k), visit.number, visit.digest, got.bytes);
    }
    return true;
}

// Blocks read by a confirming read that the cache will want once the state
// is taken: a cached block that changed (its new bytes replace the old, see
// BlockCache::follow), and while the cache has room any other. A table that
// fits the cache is so held whole, and its last good state stays readable
// whatever the file does until a refresh succeeds.
void ParadoxTable::keepForCache(const Block& visit, const std::uint8_t* bytes, const Pass& pass)
{
    const bool known = !pass.fresh && visit.number < m_slotOf.size() && m_slotOf[visit.number] != 0;
    const bool cached = known && m_cache.holds(m_slotOf[visit.number] - 1);
    if (cached && sameAsAccepted(visit, pass))
        return;
    if (!cached) {
        if (m_refillRoom == 0)
            return;
        --m_refillRoom;
    }
    if (m_refillCount == m_refills.size())
        m_refills.emplace_back();
    BlockCache::Refill& refill = m_refills[m_refillCount++];
    refill.number = visit.number;
    refill.digest = visit.digest;
    refill.bytes.assign(bytes, bytes + pass.header->blockSize);
}

// A pass that found nothing new checks only that the header did not move.
bool ParadoxTable::headerStill(const ByteSource& source, Pass& pass)
{
    std::array<std::uint8_t, kFixedHeaderBytes> again{};
    const std::size_t wanted = std::min(kFixedHeaderBytes, m_newHeaderBytes.size());
    if (source.readAt(0, std::span(again.data(), wanted)) != wanted
        || std::memcmp(again.data(), m_newHeaderBytes.data(), wanted) != 0) {
        pass.changed("the header changed while the table was read");
        return false;
    }
    return true;
}

// Consistent: what the pass read becomes the accepted state.
void ParadoxTable::commit(Pass& pass, RefreshResult* result)
{
    const auto sameNumber = [](const Block& a, const Block& b) { return a.number == b.number; };
    const bool sameSlots = !pass.fresh
        && std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(), sameNumber);
    const bool layoutChanged = pass.fresh || pass.headerChanged || !sameSlots
        || !std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(),
                       [](const Block& a, const Block& b) { return a.count == b.count; });
    const auto placeOf = [this](std::uint16_t number) -> long {
        return number < m_newSlotOf.size() && m_newSlotOf[number] != 0 ? long(m_newSlotOf[number]) - 1 : -1;
    };
    const std::span<const BlockCache::Refill> refills(m_refills.data(), m_refillCount);
    if (pass.initial) {
        // filled by the confirming read
    } else if (pass.fresh) {
        m_cache.reset(pass.header->blockSize, m_newChain.size());
    } else {
        const auto digestAt = [this](std::uint16_t number) { return m_newChain[m_newSlotOf[number] - 1].digest; };
        m_cache.follow(m_newChain.size(), placeOf, digestAt, refills);
    }
    m_cache.fill(placeOf, refills);
    m_lastBlock = nullptr; // its place may be another block's now
    if (m_refillCount > 16) // the copies of an open or a large change: not kept as work space
        m_refills = {};
    m_refillCount = 0;
    m_chain.swap(m_newChain);
    m_records.swap(m_newRecords);
    m_slotOf.swap(m_newSlotOf);
    if (pass.headerChanged) {
        m_header = std::move(pass.parsed);
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
    }
    m_headerBytes.swap(m_newHeaderBytes);
    m_changeSeen = false;
    if (result) {
        result->changed = pass.headerChanged || !m_pendingBlocks.empty();
        result->layoutChanged = layoutChanged;
        result->structureChanged = pass.fresh && !pass.initial;
        result->changedBlocks.assign(m_pendingBlocks.begin(), m_pendingBlocks.end());
        std::sort(result->changedBlocks.begin(), result->changedBlocks.end());
    }
    if (pass.fresh) {
        // What they hold now is the state of the table before, if any.
        m_newChain = {};
        m_newRecords = {};
        m_newSlotOf = {};
    }
}

} // namespace paradox
