#pragma once

#include "ByteSource.h"
#include "CodePage.h"
#include "Digest.h"
#include "MemoFile.h"
#include "ReadOptions.h"
#include "TableHeader.h"
#include "Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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

// One Paradox table (.DB, and its .MB when a blob is read), held as a
// consistent image of the record blocks its chain reaches. Each read follows
// the chain from the header and compares every block with the image, so only
// blocks that changed are replaced; a read that finds any change reads the
// header and the whole chain again and takes it only when both agree. Nothing
// in the data folder is ever written, created or locked.
class ParadoxTable {
public:
    // Opens and reads the table. Throws ParadoxError.
    static std::unique_ptr<ParadoxTable> open(const std::string& path, ReadOptions options = {});
    ~ParadoxTable();

    const std::string& path() const { return m_path; }
    const TableHeader& header() const { return m_header; }
    const CodePage& codePage() const { return m_codePage; }
    const std::vector<FieldInfo>& fields() const { return m_header.fields; }
    // Index of a field by name, letter case ignored (ASCII); -1 when absent.
    int fieldIndex(std::string_view name) const;

    // Records in the order of the block chain.
    std::size_t recordCount() const { return m_records.size(); }
    std::span<const std::uint8_t> record(std::size_t row) const;
    std::span<const std::uint8_t> fieldBytes(std::size_t row, std::size_t field) const;
    // Where the record lies: its block number and slot within the block.
    std::uint16_t blockOf(std::size_t row) const;

    bool isBlank(std::size_t row, std::size_t field) const;
    // Decodes one value. Blob values are read from the .MB file now. Throws
    // ParadoxError when the memo file does not hold what the record points at.
    Value value(std::size_t row, std::size_t field) const;

    // Reads the table again. On failure it throws and keeps the last good image.
    RefreshResult refresh();

private:
    struct Block {
        std::uint16_t number;
        std::uint16_t count;
    };
    // A block the chain reached in the current pass, and where its bytes are.
    struct Visit {
        std::uint16_t number;
        std::uint32_t ref; // kPending | index into the pending blocks, or a slot of the image
    };
    struct Pass;
    struct Attempt;
    ParadoxTable(std::string path, ReadOptions options);
    void readConsistent(bool initial, RefreshResult* result);
    Attempt readOnce(bool initial, RefreshResult* result);
    bool readHeader(const ByteSource& source, Pass& pass);
    void parseIfChanged(bool initial, Pass& pass);
    void walkChain(const ByteSource& source, Pass& pass);
    bool checkBlock(std::uint32_t number, std::span<const std::uint8_t> block, Pass& pass);
    std::uint32_t keep(std::uint32_t number, const std::uint8_t* bytes, std::uint32_t present, const Pass& pass);
    bool readAgain(const ByteSource& source, Pass& pass, Digest* digest);
    bool headerStill(const ByteSource& source, Pass& pass);
    void commit(Pass& pass, RefreshResult* result);
    void rebuildImage(std::uint32_t blockSize);
    const std::uint8_t* keptBytes(std::uint32_t ref, std::uint32_t blockSize, std::uint32_t& present) const;
    Value blobValue(std::span<const std::uint8_t> bytes, const FieldInfo& field) const;
    std::string memoPath() const;

    std::string m_path;
    mutable std::string m_memoPath; // found on the first blob read
    ReadOptions m_options;
    TableHeader m_header;
    CodePage m_codePage = CodePage::byNumber(437);
    std::vector<std::uint8_t> m_headerBytes;   // the whole header as last read
    std::vector<std::uint8_t> m_image;         // the chain's blocks in chain order: slot k at k * blockSize
    std::vector<std::uint32_t> m_present;      // bytes of each slot's block present in the file
    std::vector<Block> m_chain;                // slot k holds block m_chain[k]
    std::vector<std::uint32_t> m_slotOf;       // block number -> its slot + 1; 0: not in the chain
    std::vector<std::uint32_t> m_records;      // offset of each record in m_image

    // Work space reused from one refresh to the next, so that a refresh that
    // finds nothing new allocates nothing.
    std::vector<std::uint8_t> m_window;
    std::vector<std::uint8_t> m_pendingBytes;     // changed blocks, whole, in chain order
    std::vector<std::uint32_t> m_pendingPresent;  // bytes of each of them present in the file
    std::vector<std::uint16_t> m_pendingBlocks;
    std::vector<std::uint8_t> m_newHeaderBytes;
    std::vector<std::uint8_t> m_headerAgain;
    std::vector<Visit> m_visits;
    std::vector<Block> m_newChain;
    std::vector<std::uint32_t> m_newSlotOf;
    std::vector<std::uint32_t> m_newRecords;
};

} // namespace paradox
