/*
 * Describes one table as tab-separated lines, each starting with a label that says what follows.
 * The lambda opens the table at the path it is given, looks up its indexes from the header, and
 * returns the whole text at once. Header values come first, then a line per field, the primary key
 * and the other indexes.
 */
#include "Commands.h"

#include "IndexCatalog.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"

#include <ostream>

namespace jobdb {

int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runOnTable(args, "usage: jobdb schema DIR/TABLE.DB\n", out, err, [](const std::string& path) {
        const auto table = paradox::ParadoxTable::open(path);
        const auto& h = table->header();
        const auto indexes = paradox::discoverIndexes(path, h);
        std::string text;
        text += "version\t" + h.versionLabel() + "\n";
        text += "code page\t" + table->codePage().label() + "\n";
        text += "sort order\t" + (h.sortOrderName.empty() ? std::string("-") : h.sortOrderName) + "\n";
        text += "records\t" + std::to_string(h.numRecords) + "\n";
        text += "record size\t" + std::to_string(h.recordSize) + "\n";
        text += "block size\t" + std::to_string(h.blockSize) + "\n";
        text += "fields\t" + std::to_string(h.fields.size()) + "\n";
        for (std::size_t i = 0; i < h.fields.size(); ++i) {
            const auto& f = h.fields[i];
            text += "field\t" + std::to_string(i + 1) + "\t" + escapeField(f.name) + "\t"
                + std::string(paradox::fieldTypeLetter(f.type)) + "\t" + std::to_string(f.declaredSize) + "\n";
        }
        std::string key;
        // Key fields are taken from the front of the field list; the second bound keeps a key
        // count larger than that list from reading past it. Two key fields A and B give "A;B",
        // none gives "-".
        for (std::size_t i = 0; i < h.keyFieldCount && i < h.fields.size(); ++i) {
            if (i)
                key += ';';
            key += escapeField(h.fields[i].name);
        }
        text += "primary key\t" + (key.empty() ? std::string("-") : key) + "\n";
        // The primary index is already covered by the "primary key" line.
        for (const auto& ix : indexes) {
            if (ix.primary)
                continue;
            std::string fields;
            for (std::size_t i = 0; i < ix.fields.size(); ++i) {
                if (i)
                    fields += ';';
                fields += escapeField(ix.fields[i]);
            }
            // The problem column is added only when there is one, so a line has five columns or
            // six.
            text += "index\t" + escapeField(ix.name) + "\t" + (fields.empty() ? "-" : fields) + "\t"
                + paradox::indexFlagsText(ix) + "\t" + ix.file
                + (ix.problem.empty() ? std::string() : "\t" + escapeField(ix.problem)) + "\n";
        }
        return text;
    });
}

} // namespace jobdb
