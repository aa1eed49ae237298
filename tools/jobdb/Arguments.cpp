/*
 * Sorts a command's words into operands, flags and valued options in one pass from left to right,
 * against the syntax the command supplies. The first help request or unacceptable word ends the
 * pass, so what follows it is not looked at. The operand count is compared only after the last
 * word.
 */
#include "Arguments.h"

#include <ostream>

namespace jobdb {

namespace {

int usageError(const CommandSyntax& syntax, std::ostream& err, const std::string& complaint)
{
    if (!complaint.empty())
        err << "jobdb: " << complaint << '\n';
    err << syntax.usage;
    return kUsageError;
}

} // namespace

std::optional<int> parseArguments(const std::vector<std::string>& args, const CommandSyntax& syntax,
                                  ParsedArguments& parsed, std::ostream& out, std::ostream& err)
{
    parsed = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.empty() || word.front() != '-') {
            parsed.operands.push_back(word);
        } else if (word == "--help" || word == "-h") {
            out << syntax.usage;
            return 0;
        } else if (syntax.flags.count(word)) {
            parsed.flags.insert(word);
        } else if (syntax.withValue.count(word)) {
            if (i + 1 == args.size())
                return usageError(syntax, err, "option '" + word + "' needs a value");
            // The next word is taken as it stands, even one that begins with '-', and a repeated
            // option keeps its last value.
            parsed.values[word] = args[++i];
        } else {
            return usageError(syntax, err, "unknown option '" + word + "'");
        }
    }
    if (parsed.operands.size() != syntax.operands)
        return usageError(syntax, err, {});
    return std::nullopt;
}

} // namespace jobdb
