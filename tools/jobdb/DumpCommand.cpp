#include "Commands.h"

#include "Arguments.h"
#include "FieldEscape.h"
#include "HugePages.h"

#include "FieldText.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"

#include <ostream>
#include <vector>

namespace jobdb {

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

// Formats the table an open shows it, the field names and then each record
// as one line, into one buffer.
class DumpLines final : public paradox::RecordSink {
public:
    explicit DumpLines(std::string& text) : m_text(text) {}

    void layout(const paradox::ParadoxTable& table) override
    {
        m_table = &table;
        const auto& fields = table.fields();
        // Only texts and memos can hold what needs escaping; numbers, dates
        // and hex never do.
        m_textual.clear();
        for (const auto& f : fields)
            m_textual.push_back(f.type == paradox::FieldType::Alpha || f.type == paradox::FieldType::Memo);
        m_text.clear();
        // Room for about what the records hold, so the buffer seldom grows;
        // tens of megabytes for a large table, whose first touch in 4 KiB
        // pages cost more than formatting the records into them.
        const auto& h = table.header();
        m_text.reserve(std::size_t(h.numRecords) * (h.recordSize + fields.size() * 2) + 4096);
        preferHugePages(m_text.data(), m_text.capacity());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f) m_text += '\t';
            m_text += escapeField(fields[f].name);
        }
        m_text += '\n';
        m_start = m_text.size();
    }

    void begin(std::size_t) override { m_text.resize(m_start); }

    void record(std::size_t, std::span<const std::uint8_t> bytes) override
    {
        for (std::size_t f = 0; f < m_textual.size(); ++f) {
            if (f) m_text += '\t';
            const std::size_t from = m_text.size();
            paradox::appendFieldText(m_text, *m_table, bytes, f);
            if (m_textual[f] && m_text.size() > from) // most fields of most records are empty
                escapeTail(m_text, from, m_scratch);
        }
        m_text += '\n';
    }

private:
    const paradox::ParadoxTable* m_table = nullptr;
    std::string& m_text;
    std::size_t m_start = 0; // where the records' lines begin
    std::vector<std::uint8_t> m_textual; // per field: text that may need escaping
    std::string m_scratch;
};

// The dump's text, made from the read that confirms the state the open
// takes: the file is read twice, as any open reads it, and no more.
std::string dumpText(const std::string& path)
{
    std::string text;
    DumpLines lines(text);
    (void)paradox::ParadoxTable::open(path, {}, &lines);
    return text;
}

} // namespace

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runOnTable(args, "usage: jobdb dump DIR/TABLE.DB\n", out, err, [](const std::string& path) {
        return dumpText(path);
    });
}

} // namespace jobdb
