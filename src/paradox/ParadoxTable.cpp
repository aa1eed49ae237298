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

namespace {

// A visit's bytes are in the pending blocks when this bit is set, else in
// the image's slot.
constexpr std::uint32_t kPending = 0x80000000u;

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
    Attempt last;
    bool everStable = true;
    try {
        for (int attempt = 0; attempt < m_options.attempts; ++attempt) {
            if (attempt > 0)
                m_options.sleep(m_options.pause);
            Attempt now = readOnce(initial, result);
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

ParadoxTable::Attempt ParadoxTable::readOnce(bool initial, RefreshResult* result)
{
    const auto source = m_options.opener->open(m_path);
    m_pendingBlocks.clear();
    m_visits.clear();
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
            readAgain(*source, pass, pass.failed() ? &digest : nullptr);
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
// it reaches, and checks it as it goes. Each block is kept as the image's
// slot or as a pending copy (see keep()).
void ParadoxTable::walkChain(const ByteSource& source, Pass& pass)
{
    const TableHeader& h = *pass.header;
    const std::uint32_t bs = h.blockSize;
    const std::uint64_t dataBytes = pass.size > h.headerSize ? pass.size - h.headerSize : 0;
    pass.blocksInFile = static_cast<std::uint32_t>(std::min<std::uint64_t>(h.fileBlocks, (dataBytes + bs - 1) / bs));
    m_pendingBlocks.clear();
    m_pendingBytes.clear();
    m_pendingPresent.clear();
    m_visits.clear();
    m_newChain.clear();
    m_newRecords.clear();
    m_newSlotOf.assign(std::size_t(pass.blocksInFile) + 1, 0);
    if (pass.fresh) {
        // Room for the blocks the header says are in use, as far as the file
        // holds them, so that each is copied once. Only room: a claim that
        // the memory cannot cover just means growing as the chain is read.
        try {
            m_pendingBytes.reserve(std::size_t(std::min<std::uint32_t>(h.blocksInUse, pass.blocksInFile)) * bs);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }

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
        m_visits.push_back({static_cast<std::uint16_t>(number), keep(number, got.bytes, got.present, pass)});
        m_newSlotOf[number] = static_cast<std::uint32_t>(m_visits.size());
        if (!checkBlock(number, std::span(got.bytes, got.present), pass))
            return;
        total += m_newChain.back().count;
        number = ControlBytes(std::span(got.bytes, got.present), m_path, "a block").u16(0);
    }
    if (total != h.numRecords)
        return pass.fail("the header counts " + std::to_string(h.numRecords) + " records but the blocks hold "
                         + std::to_string(total));
    if (!m_newChain.empty() && (m_newChain.size() != h.blocksInUse || m_newChain.back().number != h.lastBlock))
        return pass.fail("the block chain does not end where the header says");
}

// Checks one block of the chain against the one before it and adds it and
// its records to the new chain.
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
    const std::uint32_t base = static_cast<std::uint32_t>(m_newChain.size()) * h.blockSize + 6;
    m_newChain.push_back({static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(count)});
    for (std::uint32_t s = 0; s < count; ++s)
        m_newRecords.push_back(base + s * rs);
    return true;
}

// Where the block's bytes are kept: the image's slot when they are the ones
// it holds, else a copy among the pending blocks.
std::uint32_t ParadoxTable::keep(std::uint32_t number, const std::uint8_t* bytes, std::uint32_t present,
                                 const Pass& pass)
{
    const std::uint32_t bs = pass.header->blockSize;
    if (!pass.fresh && number < m_slotOf.size() && m_slotOf[number] != 0) {
        const std::uint32_t slot = m_slotOf[number] - 1;
        if (m_present[slot] == present && std::memcmp(bytes, m_image.data() + std::size_t(slot) * bs, bs) == 0)
            return slot;
    }
    m_pendingBlocks.push_back(static_cast<std::uint16_t>(number));
    m_pendingPresent.push_back(present);
    m_pendingBytes.insert(m_pendingBytes.end(), bytes, bytes + bs);
    return kPending | static_cast<std::uint32_t>(m_pendingBlocks.size() - 1);
}

const std::uint8_t* ParadoxTable::keptBytes(std::uint32_t ref, std::uint32_t blockSize, std::uint32_t& present) const
{
    if (ref & kPending) {
        const std::size_t k = ref & ~kPending;
        present = m_pendingPresent[k];
        return m_pendingBytes.data() + k * blockSize;
    }
    present = m_present[ref];
    return m_image.data() + std::size_t(ref) * blockSize;
}

// The header and every block this pass reached, read once more: they must
// be what the pass read. `digest`, when given, takes the bytes read.
bool ParadoxTable::readAgain(const ByteSource& source, Pass& pass, Digest* digest)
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
    if (!pass.header || m_visits.empty())
        return true;
    const std::uint32_t bs = pass.header->blockSize;
    BlockWindow window(source, {pass.header->headerSize, bs, pass.blocksInFile}, m_window);
    for (const Visit& visit : m_visits) {
        BlockWindow::Block got;
        if (!window.fetch(visit.number, got)) {
            pass.changed("the file got shorter while it was read");
            return false;
        }
        std::uint32_t present = 0;
        const std::uint8_t* kept = keptBytes(visit.ref, bs, present);
        if (got.present != present || std::memcmp(got.bytes, kept, present) != 0) {
            pass.changed("block " + std::to_string(visit.number) + " changed while it was read");
            return false;
        }
        if (digest) {
            digest->add(visit.number);
            digest->add(std::span(kept, present));
        }
    }
    return true;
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

// Consistent: make what the pass read the table's image.
void ParadoxTable::commit(Pass& pass, RefreshResult* result)
{
    const std::uint32_t bs = pass.header->blockSize;
    const auto sameNumber = [](const Block& a, const Block& b) { return a.number == b.number; };
    const bool sameSlots = !pass.fresh
        && std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(), sameNumber);
    const bool layoutChanged = pass.fresh || pass.headerChanged || !sameSlots
        || !std::equal(m_chain.begin(), m_chain.end(), m_newChain.begin(), m_newChain.end(),
                       [](const Block& a, const Block& b) { return a.count == b.count; });
    if (pass.fresh) {
        // Every block the chain reached is pending, in chain order: they are the image.
        m_image.swap(m_pendingBytes);
        m_present.swap(m_pendingPresent);
    } else if (sameSlots) {
        // Blocks that changed are replaced where they lie; no record of an
        // unchanged block moves.
        for (std::size_t k = 0; k < m_visits.size(); ++k)
            if (m_visits[k].ref & kPending) {
                const std::uint32_t p = m_visits[k].ref & ~kPending;
                std::memcpy(m_image.data() + k * bs, m_pendingBytes.data() + std::size_t(p) * bs, bs);
                m_present[k] = m_pendingPresent[p];
            }
    } else {
        rebuildImage(bs);
    }
    m_chain.swap(m_newChain);
    m_records.swap(m_newRecords);
    m_slotOf.swap(m_newSlotOf);
    if (pass.headerChanged) {
        m_header = std::move(pass.parsed);
        m_codePage = CodePage::forTable(m_header.codePage, m_header.hasCodePage, m_header.sortOrderName);
    }
    m_headerBytes.swap(m_newHeaderBytes);
    if (result) {
        result->changed = pass.headerChanged || !m_pendingBlocks.empty();
        result->layoutChanged = layoutChanged;
        result->structureChanged = pass.fresh && !pass.initial;
        result->changedBlocks.assign(m_pendingBlocks.begin(), m_pendingBlocks.end());
        std::sort(result->changedBlocks.begin(), result->changedBlocks.end());
    }
    if (pass.fresh) {
        // What they hold now is the image of the table before, if any.
        m_pendingBytes = {};
        m_pendingPresent = {};
    }
}

// The chain's blocks in their new order, from the image and the pending blocks.
void ParadoxTable::rebuildImage(std::uint32_t blockSize)
{
    std::vector<std::uint8_t> image(m_visits.size() * std::size_t(blockSize));
    std::vector<std::uint32_t> present(m_visits.size());
    for (std::size_t k = 0; k < m_visits.size(); ++k) {
        const std::uint8_t* kept = keptBytes(m_visits[k].ref, blockSize, present[k]);
        std::memcpy(image.data() + k * blockSize, kept, blockSize);
    }
    m_image.swap(image);
    m_present.swap(present);
}

} // namespace paradox
