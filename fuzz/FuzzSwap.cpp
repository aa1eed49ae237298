// A table opened from one image and refreshed after a writer put another in
// its place: the input is two .DB images (see FuzzInput.h). Whatever the
// second holds, the refresh must agree with a table opened on it afresh: it
// fails when that open fails (keeping the first image), and otherwise holds
// the same fields and the same record bytes, and says when the fields moved.
#include "FuzzInput.h"
#include "MemoryOpener.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ValueText.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void readEveryValue(const paradox::ParadoxTable& table)
{
    for (std::size_t row = 0; row < table.recordCount(); ++row)
        for (std::size_t field = 0; field < table.fields().size(); ++field) {
            try {
                (void)paradox::valueText(table.value(row, field));
            } catch (const paradox::ParadoxError&) {
            }
        }
}

bool sameFields(const paradox::TableHeader& a, const paradox::TableHeader& b)
{
    return a.recordSize == b.recordSize
        && std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(), [](const auto& x, const auto& y) {
               return x.name == y.name && x.type == y.type && x.width == y.width && x.offset == y.offset;
           });
}

// The records a read hands over, copied.
class RecordCopies final : public paradox::RecordSink {
public:
    void begin(std::size_t count) override
    {
        begun = true;
        records.assign(count, {});
    }
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override
    {
        records.at(row).assign(bytes.begin(), bytes.end());
    }
    bool begun = false;
    std::vector<std::vector<std::uint8_t>> records;
};

// Whether the sink holds exactly the records the table accepted.
bool sinkHoldsTheTable(const RecordCopies& sink, const paradox::ParadoxTable& table)
{
    if (sink.records.size() != table.recordCount())
        return false;
    for (std::size_t row = 0; row < table.recordCount(); ++row) {
        const auto bytes = table.record(row);
        if (!std::equal(bytes.begin(), bytes.end(), sink.records[row].begin(), sink.records[row].end()))
            return false;
    }
    return true;
}

std::unique_ptr<paradox::ParadoxTable> openOrNull(const std::string& path, const paradox::ReadOptions& options,
                                                  paradox::RecordSink* sink = nullptr)
{
    try {
        return paradox::ParadoxTable::open(path, options, sink);
    } catch (const paradox::ParadoxError&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzing::TwoFiles input = fuzzing::splitInput(data, size);
    if (!input.split)
        return 0;
    testsupport::MemoryOpener folder;
    auto& db = folder.files["/db/T.DB"];
    db.assign(input.first.begin(), input.first.end());
    const paradox::ReadOptions options{&folder, 2, std::chrono::milliseconds(0), [](std::chrono::milliseconds) {}};
    const auto table = openOrNull("/db/T.DB", options);
    if (!table)
        return 0;
    readEveryValue(*table);
    const paradox::TableHeader before = table->header();
    const std::size_t recordsBefore = table->recordCount();

    db.assign(input.second.begin(), input.second.end());
    RecordCopies opened;
    const auto fresh = openOrNull("/db/T.DB", options, &opened);
    if (fresh && !sinkHoldsTheTable(opened, *fresh))
        __builtin_trap(); // an open's sink was not given what the open took
    RecordCopies refreshed;
    paradox::RefreshResult result;
    try {
        result = table->refresh(&refreshed);
    } catch (const paradox::ParadoxError&) {
        if (fresh || table->recordCount() != recordsBefore)
            __builtin_trap(); // failed where an open succeeds, or lost the last good rows
        readEveryValue(*table);
        return 0;
    }
    if (!fresh || !sameFields(table->header(), fresh->header()) || table->recordCount() != fresh->recordCount())
        __builtin_trap(); // a picture no open of the file gives
    for (std::size_t row = 0; row < table->recordCount(); ++row) {
        const auto mine = table->record(row);
        const auto theirs = fresh->record(row);
        if (!std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end()))
            __builtin_trap();
    }
    if (!sameFields(before, table->header()) && !result.structureChanged)
        __builtin_trap(); // fields moved and the caller was not told
    if (result.changed && !result.structureChanged && !sinkHoldsTheTable(refreshed, *table))
        __builtin_trap(); // a refresh's sink was not given what the refresh took
    if (std::equal(input.first.begin(), input.first.end(), input.second.begin(), input.second.end()) && result.changed)
        __builtin_trap();
    readEveryValue(*table);
    return 0;
}
