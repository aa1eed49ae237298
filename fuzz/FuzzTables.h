/*
 * Gives a table's description and its fourteen rows as plain values built anew on each call. The
 * two functions are tied by position: values are pushed in the order of the spec's columns, so a
 * column added or moved in one must be matched in the other.
 */
#pragma once

// The small keyed table with three secondary indexes that the index target
// reads its index files against, and that fuzz_seeds writes them from.

#include "TableWriter.h"

#include <string>
#include <vector>

namespace fuzzing {

inline paradox::writer::TableSpec indexedSpec()
{
    using paradox::FieldType;
    paradox::writer::TableSpec spec;
    spec.tableName = "T.DB";
    spec.columns = {{"OrderNo", FieldType::Alpha, 13}, {"Name", FieldType::Alpha, 40}, {"DueDate", FieldType::Date},
                    {"Amount", FieldType::Money}, {"Notes", FieldType::Memo, 20}};
    spec.keyFields = 1;
    spec.blockKiB = 1;
    spec.indexes = {{{"DueDate"}, "", false, false}, {{"Name", "DueDate"}, "ByName", true, false}, {{"Amount"}, "", false, true}};
    return spec;
}

inline std::vector<paradox::writer::Row> indexedRows()
{
    const char* names[] = {"Ashby", "bell", "Carter", "Dunn", "", "Evans", "ashby"};
    std::vector<paradox::writer::Row> rows;
    for (int i = 0; i < 14; ++i) {
        paradox::writer::Row row;
        row.push_back(std::string("J") + std::to_string(1000 + i * 7 % 14));
        const std::string name = names[i % 7];
        row.push_back(name.empty() ? paradox::Value(paradox::Blank{}) : paradox::Value(name));
        // Dates repeat after eleven rows: rows 0 and 11 both get 739000. Rows 4 and 9 are blank.
        row.push_back(i % 5 == 4 ? paradox::Value(paradox::Blank{}) : paradox::Value(paradox::Date{739000 + i * 3 % 11}));
        row.push_back(12.5 * (i % 4) - 10.0);
        // Lengths run 5, 35, 65, 95 and 125: one below the column's width of 20, the others above
        // it.
        row.push_back(i % 3 == 0 ? paradox::Value(std::string(i * 10 + 5, 'n')) : paradox::Value(paradox::Blank{}));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace fuzzing
