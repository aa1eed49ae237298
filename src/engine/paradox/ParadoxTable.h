#pragma once

#include "ByteSource.h"
#include "CodePage.h"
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

struct ReadOptions {
    // Where files come from; the real file system unless a test says otherwise.
    const SourceOpener* opener = nullptr;
    // How often a table caught mid-write is read again before giving up, and
    // how long to wait between reads.
    int attempts = 4;
    std::chrono::milliseconds pause{40};
    // Called instead of sleeping; tests and the fuzzer make it a no-op.
    std::function<void(std::chrono::milliseconds)> sleep;
};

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
// consistent image of its record blocks. The image is read whole when the
// table opens and compared block by block at every refresh, so only blocks
// that changed are replaced. Nothing in the data folder is ever written,
// created or locked.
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
    ParadoxTable(std::string path, ReadOptions options);
    void readConsistent(bool initial, RefreshResult* result);
    bool readOnce(bool initial, RefreshResult* result, std::string& why, bool& sourceStable);
    Value blobValue(std::span<const std::uint8_t> bytes, const FieldInfo& field) const;
    std::string memoPath() const;

    std::string m_path;
    mutable std::string m_memoPath; // found on the first blob read
    ReadOptions m_options;
    TableHeader m_header;
    CodePage m_codePage = CodePage::byNumber(437);
    std::vector<std::uint8_t> m_headerBytes;   // the whole header as last read
    std::vector<std::uint8_t> m_image;         // data area: block n at (n-1) * blockSize
    std::vector<std::uint32_t> m_present;      // bytes of each block present in the file
    std::vector<Block> m_chain;
    std::vector<std::uint32_t> m_records;      // offset of each record in m_image

    // Work space reused from one refresh to the next, so that a refresh that
    // finds nothing new allocates nothing.
    std::vector<std::uint8_t> m_scratch;
    std::vector<std::uint8_t> m_pendingBytes;     // changed blocks, whole, in block order
    std::vector<std::uint32_t> m_pendingPresent;  // bytes of each of them present in the file
    std::vector<std::uint16_t> m_pendingBlocks;
    std::vector<std::uint8_t> m_newHeaderBytes;
    std::vector<Block> m_newChain;
    std::vector<std::uint32_t> m_newRecords;
};

} // namespace paradox
