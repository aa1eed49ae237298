#include "Commands.h"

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

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: jobdb dump DIR/TABLE.DB\n";
        return 1;
    }
    try {
        const auto table = paradox::ParadoxTable::open(args[0]);
        // Build the whole text first, so a value that fails half-way leaves
        // no partial table on standard output.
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
        out << text;
        out.flush();
        return 0;
    } catch (const paradox::ParadoxError& e) {
        err << "jobdb: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "jobdb: " << args[0] << ": " << e.what() << '\n';
        return 1;
    }
}

} // namespace jobdb
