// A table read from the fuzzer's bytes. The input is a .DB image; or, when
// its first four bytes (u32, little-endian) are a length that fits the rest,
// that many bytes of .DB followed by the .MB.
#include "MemoryOpener.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ValueText.h"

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
    std::unique_ptr<paradox::ParadoxTable> table;
    try {
        table = paradox::ParadoxTable::open("/db/T.DB", options);
    } catch (const paradox::ParadoxError&) {
        return 0;
    }
    for (std::size_t row = 0; row < table->recordCount(); ++row)
        for (std::size_t field = 0; field < table->fields().size(); ++field) {
            try {
                const paradox::Value v = table->value(row, field);
                if (table->isBlank(row, field) && !paradox::isBlank(v))
                    __builtin_trap(); // a field called blank shows a value
                (void)paradox::valueText(v);
            } catch (const paradox::ParadoxError&) {
            }
        }
    // Nothing changed on "disk", so a refresh must succeed and say so.
    const std::size_t records = table->recordCount();
    const paradox::RefreshResult again = table->refresh();
    if (again.changed || again.layoutChanged || !again.changedBlocks.empty() || table->recordCount() != records)
        __builtin_trap();
    return 0;
}
