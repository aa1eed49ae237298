// A table read from the fuzzer's bytes. The input is a .DB image; or, when
// its first four bytes (u32, little-endian) are a length that fits the rest,
// that many bytes of .DB followed by the .MB. The table is opened with a sink
// that reads every value of the records the open hands over (one open of the
// memo file for all of them); each value must then read the same on demand,
// or fail with the same message.
#include "MemoryOpener.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ValueText.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A value as text, or its failure's message after a mark no text holds.
std::string textOrFailure(const std::function<paradox::Value()>& read)
{
    try {
        return paradox::valueText(read());
    } catch (const paradox::ParadoxError& e) {
        return std::string("\x01") + e.what();
    }
}

class ValueTexts final : public paradox::RecordSink {
public:
    void layout(const paradox::ParadoxTable& table) override { m_table = &table; }
    void begin(std::size_t count) override { rows.assign(count, {}); }
    void record(std::size_t row, std::span<const std::uint8_t> bytes) override
    {
        for (std::size_t field = 0; field < m_table->fields().size(); ++field)
            rows.at(row).push_back(textOrFailure([&] { return m_table->valueIn(bytes, field); }));
    }
    std::vector<std::vector<std::string>> rows;

private:
    const paradox::ParadoxTable* m_table = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::MemoryOpener folder;
    const std::uint64_t dbLength = size < 4 ? size : data[0] | data[1] << 8 | data[2] << 16 | std::uint64_t(data[3]) << 24;
    if (size >= 4 && dbLength <= size - 4) {
        folder.files["/db/T.DB"].assign(data + 4, data + 4 + dbLength);
        folder.files["/db/T.MB"].assign(data + 4 + dbLength, data + size);
    } else {
        folder.files["/db/T.DB"].assign(data, data + size);
    }
    paradox::ReadOptions options{&folder, 2, std::chrono::milliseconds(0), [](std::chrono::milliseconds) {}};
    ValueTexts opened;
    std::unique_ptr<paradox::ParadoxTable> table;
    try {
        table = paradox::ParadoxTable::open("/db/T.DB", options, &opened);
    } catch (const paradox::ParadoxError&) {
        return 0;
    }
    if (opened.rows.size() != table->recordCount())
        __builtin_trap(); // the sink was not given the records the open took
    for (std::size_t row = 0; row < table->recordCount(); ++row)
        for (std::size_t field = 0; field < table->fields().size(); ++field) {
            const std::string text = textOrFailure([&] {
                paradox::Value v = table->value(row, field);
                if (table->isBlank(row, field) && !paradox::isBlank(v))
                    __builtin_trap(); // a field called blank shows a value
                return v;
            });
            if (opened.rows[row].size() != table->fields().size() || opened.rows[row][field] != text)
                __builtin_trap(); // a value reads otherwise on demand than from the open
        }
    // Nothing changed on "disk", so a refresh must succeed and say so.
    const std::size_t records = table->recordCount();
    const paradox::RefreshResult again = table->refresh();
    if (again.changed || again.layoutChanged || !again.changedBlocks.empty() || table->recordCount() != records)
        __builtin_trap();
    return 0;
}
