#pragma once

#include "BlockCache.h"
#include "ByteSource.h"
#include "CodePage.h"
#include "Digest.h"
#include "MemoFile.h"
#include "ParadoxError.h"
#include "ReadOptions.h"
#include "TableHeader.h"
#include "Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace paradox {

// What the last refresh found.
struct RefreshResult {
    bool changed = false;        // any record may differ from before
    bool layoutChanged = false;  // records moved: chain, counts or header differ
    // The header's description of the records changed (fields, their types or
    // sizes, record or block size, key fields, code page, sort order): every
    // offset taken from the old header is void, and the caller must bind again.
    bool structureChanged = false;
    std::vector<std::uint16_t> changedBlocks; // blocks whose bytes differ (chain order not implied)
};

class ParadoxTable;

// Takes the records of a table in chain order, each as the bytes of the
// state the table has accepted (see ParadoxTable::scan and refresh).
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // Called before begin() when the records that follow are laid out by a
    // header this sink has not been shown: at an open. `table`'s header,
    // fields and code page describe them, and valueIn() and blobIn() read
    // them; nothing else of the table may be used until the open returns.
    virtual void layout(const ParadoxTable& table) { (void)table; }
    // A read of every record begins: `count` records follow, rows 0..count-1.
    // It can begin again (a read caught mid-write is read over): forget what
    // the last one gave.
    virtual void begin(std::size_t count) = 0;
    // The record's bytes are valid during the call only.
    virtual void record(std::size_t row, std::span<const std::uint8_t> bytes) = 0;
};

// One Paradox table (.DB, and its .MB when a blob is read). What it holds of
// the state it last accepted is small: per block of the chain its number,
// record count and a 64-bit digest, and per record where it lies. Each read
// follows the chain from the header and compares every block's digest with
// the one accepted; a read that finds any change reads the header and the
// whole chain again and takes it only when both agree.
//
// Values are read from the blocks on demand, and a block read so is used only
// when its digest is still the accepted one; otherwise StaleBlockError. So a
// value never mixes the accepted state with a later one. A value read from
// the memo file is the record's only while the record still points at it (a
// writer may give a freed slot to another record's value of the same length
// and modification number): it is used only when the record's block, read
// again from the file after the value, still has its digest. Blocks recently
// read stay in a small cache of verified bytes, which a refresh keeps up to date
// (a cached block that changed gets the bytes its refresh agreed on), so the
// rows on show normally read without touching the file. Nothing in the data
// folder is ever written, created or locked.
class ParadoxTable {
public:
    // Opens and reads the table. Throws ParadoxError. `sink`, when given, is
    // shown the layout and then every record, from the read that confirmed
    // the state the open takes; what it throws, the open throws.
    static std::unique_ptr<ParadoxTable> open(const std::string& path, ReadOptions options = {},
                                              RecordSink* sink = nullptr);
    ~ParadoxTable();

    const std::string& path() const { return m_path; }
    const TableHeader& header() const { return m_header; }
    const CodePage& codePage() const { return m_codePage; }
    const std::vector<FieldInfo>& fields() const { return m_header.fields; }
    // Index of a field by name, letter case ignored (ASCII); -1 when absent.
    int fieldIndex(std::string_view name) const;

    // Records in the order of the block chain.
    std::size_t recordCount() const { return m_records.size(); }
    // The record's bytes, read on demand: valid until the next call that
    // reads a record. Throws StaleBlockError (see above) or ParadoxError.
    std::span<const std::uint8_t> record(std::size_t row) const;
    std::span<const std::uint8_t> fieldBytes(std::size_t row, std::size_t field) const;
    // Where the record lies: its block number and slot within the block.
    std::uint16_t blockOf(std::size_t row) const;

    bool isBlank(std::size_t row, std::size_t field) const;
    // Decodes one value. Blob values are read from the .MB file now. Throws
    // ParadoxError when the memo file does not hold what the record points at,
    // and StaleBlockError when the record's block changed meanwhile.
    Value value(std::size_t row, std::size_t field) const;
    // The same for the bytes of a record of this table given by the caller:
    // the bytes record() last handed out (checked as value() is), or those a
    // sink is given (their block is checked once all its records were handed
    // over, see scan and refresh); other bytes are decoded unchecked.
    bool isBlankIn(std::span<const std::uint8_t> record, std::size_t field) const;
    Value valueIn(std::span<const std::uint8_t> record, std::size_t field) const;
    // The stored bytes of a blob field of the caller's record (a memo still in
    // the table's code page), or nothing for a blank one: a part of the record
    // when the value lies in its leader, else `scratch`, read from the memo
    // file. Throws as valueIn() does.
    std::optional<std::span<const std::uint8_t>> blobIn(std::span<const std::uint8_t> record, std::size_t field,
                                                        std::vector<std::uint8_t>& scratch) const;

    // Every record of the accepted state, in chain order, read in large runs
    // and each block checked against its digest, and once more after its
    // records when the sink read a value of them from the memo file. Throws
    // StaleBlockError when the file no longer holds that state, or what
    // `sink` throws.
    void scan(RecordSink& sink) const;

    // Reads the table again. On failure it throws and keeps the last good
    // state. When the read finds a change and the records keep their layout
    // (no structureChanged), `sink` is given every record of the new state,
    // from the read that confirmed it, before the state is taken; what the
    // sink throws leaves the last state in place. A block whose records the
    // sink read memo values of is read once more after them, and a change
    // found so is a read caught mid-write (read again, then "changing").
    RefreshResult refresh(RecordSink* sink = nullptr);

    // A read since the last accepted one met a block that no longer holds
    // the accepted state: the file moved on, whatever its headers say.
    bool changeSeen() const { return m_changeSeen; }

private:
    // A block of the chain as accepted: 16 bytes, whatever the block size.
    struct Block {
        std::uint16_t number;
        std::uint16_t count;
        std::uint32_t present; // bytes of it the file holds
        std::uint64_t digest;  // of those bytes
        // Whether `bytes`, as read from the file now, are this block.
        bool heldBy(std::span<const std::uint8_t> bytes, std::uint32_t recordSize) const
        {
            return bytes.size() == present && dataBlockDigest(bytes, recordSize) == digest;
        }
    };
    struct Pass;
    struct Attempt;
    struct MemoHold;
    ParadoxTable(std::string path, ReadOptions options);
    void readConsistent(bool initial, RefreshResult* result, RecordSink* sink);
    Attempt readOnce(bool initial, RefreshResult* result, RecordSink* sink);
    bool readHeader(const ByteSource& source, Pass& pass);
    void parseIfChanged(bool initial, Pass& pass);
    void walkChain(const ByteSource& source, Pass& pass);
    bool checkBlock(std::uint32_t number, std::span<const std::uint8_t> block, Pass& pass);
    bool sameAsAccepted(const Block& block, const Pass& pass) const;
    bool readAgain(const ByteSource& source, Pass& pass, Digest* digest, RecordSink* sink);
    bool handOver(const ByteSource& source, const TableHeader& header, const Block& block,
                  const std::uint8_t* bytes, std::size_t& row, RecordSink& sink) const;
    bool blockStill(const ByteSource& source, const TableHeader& header, const Block& block) const;
    void confirmAfterMemo(std::span<const std::uint8_t> record, bool valueRead) const;
    void keepForCache(const Block& visit, const std::uint8_t* bytes, const Pass& pass);
    bool headerStill(const ByteSource& source, Pass& pass);
    void commit(Pass& pass, RefreshResult* result);
    const std::uint8_t* loadBlock(std::uint32_t place) const;
    Value blobValue(std::span<const std::uint8_t> record, const FieldInfo& field) const;
    std::optional<std::span<const std::uint8_t>> blobBytes(std::span<const std::uint8_t> record, const FieldInfo& field,
                                                           std::vector<std::uint8_t>& scratch) const;
    HeldMemo* heldMemo(const std::string& memoPath) const;
    std::string memoPath() const;

    std::string m_path;
    mutable std::string m_memoPath; // found on the first blob read
    ReadOptions m_options;
    TableHeader m_header;
    CodePage m_codePage = CodePage::byNumber(437);
    std::vector<std::uint8_t> m_headerBytes;   // the whole header as last read
    std::vector<Block> m_chain;                // the accepted chain, in chain order
    std::vector<std::uint32_t> m_slotOf;       // block number -> its place in m_chain + 1; 0: not in the chain
    std::vector<std::uint32_t> m_records;      // per record: its place in m_chain << 16 | its slot in the block
    mutable BlockCache m_cache;                // verified bytes of blocks read on demand
    mutable std::vector<std::uint8_t> m_loadBuffer;
    mutable std::uint32_t m_nextInOrder = 0;   // the block after the last run read on demand
    mutable std::vector<std::uint8_t> m_scanWindow;
    mutable bool m_holdMemo = false;                // a sink is reading: keep the memo file open
    mutable std::unique_ptr<HeldMemo> m_heldMemo;   // the memo file, open while a sink reads values
    mutable bool m_changeSeen = false;              // see changeSeen()
    mutable const std::uint8_t* m_lastBlock = nullptr; // the block record() last handed a record of
    mutable std::uint32_t m_lastPlace = 0;             // its place in m_chain
    mutable bool m_memoInBlock = false;  // a sink read a value of the block it is handed from the memo file
    mutable std::vector<std::uint8_t> m_checkBuffer; // a block read again after a memo value

    // Work space reused from one refresh to the next, so that a refresh that
    // finds nothing new allocates nothing.
    std::vector<std::uint8_t> m_window;
    std::vector<std::uint16_t> m_pendingBlocks;   // blocks new or changed in this pass
    std::vector<Block> m_visits;                  // every block this pass read, the chain's and a faulty last one
    std::vector<std::uint8_t> m_newHeaderBytes;
    std::vector<std::uint8_t> m_headerAgain;
    std::vector<Block> m_newChain;
    std::vector<std::uint32_t> m_newSlotOf;
    std::vector<std::uint32_t> m_newRecords;
    std::vector<BlockCache::Refill> m_refills;    // new bytes of cached blocks that changed
    std::size_t m_refillCount = 0;
    std::size_t m_refillRoom = 0;                 // blocks the cache can still take
};

} // namespace paradox
