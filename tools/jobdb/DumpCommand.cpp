#include "Commands.h"

#include "Arguments.h"
#include "FieldEscape.h"

#include "FieldText.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"

#include <ostream>
#include <vector>

namespace jobdb {

namespace {

// Passes over a table that keeps changing before the dump gives up.
constexpr int kScanAttempts = 4;

} // namespace

int runOnTable(const std::vector<std::string>& args, const char* usage, std::ostream& out, std::ostream& err,
               const std::function<std::string(const std::string& path)>& makeText)
{
    const CommandSyntax syntax{usage, 1, {}, {}};
    ParsedArguments parsed;
    if (const auto status = parseArguments(args, syntax, parsed, out, err))
        return *status;
    const std::string& path = parsed.operands[0];
    try {
        // The whole text is made first, so a value that fails half-way
        // leaves no partial table on standard output.
        const std::string text = makeText(path);
        out << text;
        out.flush();
        return 0;
    } catch (const paradox::ParadoxError& e) {
        err << "jobdb: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "jobdb: " << path << ": " << e.what() << '\n';
        return 1;
    }
}

namespace {

// Formats each record a scan hands over as one line of the dump.
class DumpLines final : public paradox::RecordSink {
public:
    DumpLines(const paradox::ParadoxTable& table, std::string& text) : m_table(table), m_text(text)
    {
        // Only texts and memos can hold what needs escaping; numbers, dates
        // and hex never do.
        for (const auto& f : table.fields())
            m_textual.push_back(f.type == paradox::FieldType::Alpha || f.type == paradox::FieldType::Memo);
    }

    void begin(std::size_t) override { m_text.resize(m_start); }
    void record(std::size_t, std::span<const std::uint8_t> bytes) override
    {
        for (std::size_t f = 0; f < m_textual.size(); ++f) {
            if (f) m_text += '\t';
            const std::size_t from = m_text.size();
            paradox::appendFieldText(m_text, m_table, bytes, f);
            if (m_textual[f])
                escapeTail(m_text, from, m_scratch);
        }
        m_text += '\n';
    }

private:
    const paradox::ParadoxTable& m_table;
    std::string& m_text;
    std::size_t m_start = m_text.size(); // where the records' lines begin
    std::vector<bool> m_textual;
    std::string m_scratch;
};

// The dump's text: the field names, then one line per record, the values
// separated by tabs, all in one buffer. The records come from one checked
// pass over the state the open accepted; should the file move on before that
// pass, the table is read again and the pass made over.
std::string dumpText(paradox::ParadoxTable& table)
{
    const auto& fields = table.fields();
    std::string text;
    // Room for about what the records hold, so the buffer seldom grows.
    text.reserve(table.recordCount() * (table.header().recordSize + fields.size() * 2) + 4096);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f) text += '\t';
        text += escapeField(fields[f].name);
    }
    text += '\n';
    DumpLines lines(table, text);
    for (int attempt = 1;; ++attempt) {
        try {
            table.scan(lines);
            return text;
        } catch (const paradox::StaleBlockError&) {
            if (attempt >= kScanAttempts)
                throw;
        }
        table.refresh();
    }
}

} // namespace

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runOnTable(args, "usage: jobdb dump DIR/TABLE.DB\n", out, err, [](const std::string& path) {
        return dumpText(*paradox::ParadoxTable::open(path));
    });
}

} // namespace jobdb
