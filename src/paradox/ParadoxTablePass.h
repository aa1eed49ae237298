#pragma once

// What one read of a ParadoxTable holds while it runs; used by the
// table's own source files only.

#include "ParadoxError.h"
#include "ParadoxTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace paradox {

// One read of the table: what it found, and how it ended when not well.
struct ParadoxTable::Pass {
    std::uint64_t size = 0;
    bool initial = false;
    bool headerChanged = false;
    bool fresh = false;                  // every offset of the old header is void
    TableHeader parsed;
    const TableHeader* header = nullptr; // null until the header parsed
    std::uint32_t blocksInFile = 0;
    bool changing = false;               // a writer was seen at work
    std::optional<ParadoxError> error;   // a fault with a kind of its own
    std::string why;                     // empty while all is well

    void fail(std::string text) { why = std::move(text); }
    void fail(const ParadoxError& e, const std::string& path)
    {
        error = e;
        why = e.what();
        if (why.rfind(path + ": ", 0) == 0)
            why.erase(0, path.size() + 2);
    }
    void changed(std::string text)
    {
        changing = true;
        why = std::move(text);
    }
    bool failed() const { return !why.empty() && !changing; }
};

// While a sink is handed records (a scan, or the confirming read of an open
// or refresh), the values it reads share one open of the memo file, until
// the hold ends however the read ends.
struct ParadoxTable::MemoHold {
    const ParadoxTable& table;
    explicit MemoHold(const ParadoxTable& t) : table(t) { table.m_holdMemo = true; }
    ~MemoHold()
    {
        table.m_holdMemo = false;
        table.m_heldMemo.reset();
    }
    MemoHold(const MemoHold&) = delete;
    MemoHold& operator=(const MemoHold&) = delete;
};

struct ParadoxTable::Attempt {
    enum class Status { Done, Failed, Changing } status = Status::Done;
    std::string why;
    std::optional<ParadoxError> error;
    std::uint64_t digest = 0; // of the bytes a failed attempt read
};

} // namespace paradox
