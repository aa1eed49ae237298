#include "Commands.h"

#include "Arguments.h"

#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ValueText.h"

#include <ostream>

namespace jobdb {

std::string escapeField(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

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

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runOnTable(args, "usage: jobdb dump DIR/TABLE.DB\n", out, err, [](const std::string& path) {
        const auto table = paradox::ParadoxTable::open(path);
        std::string text;
        const auto& fields = table->fields();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f) text += '\t';
            text += escapeField(fields[f].name);
        }
        text += '\n';
        for (std::size_t r = 0; r < table->recordCount(); ++r) {
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (f) text += '\t';
                text += escapeField(paradox::valueText(table->value(r, f)));
            }
            text += '\n';
        }
        return text;
    });
}

} // namespace jobdb
