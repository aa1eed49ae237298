// e2e_tables: rewrites the demo job tables as another program on the
// workshop's network would, for the end-to-end tests and the soak run.
//
//   e2e_tables invoice DIR N     OrderHead.DB: the demo jobs, the first N the
//                                board lists (table order) marked invoiced
//   e2e_tables options DIR K...  Options.DB: rows "Band K" for each K given
//   e2e_tables many DIR N        OrderHead.DB: N generated jobs, due on days
//                                in no order of the file's, so that the
//                                jobs the board lists lie spread over it

#include "DemoDatabase.h"
#include "TableWriter.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::size_t columnOf(const paradox::writer::TableSpec& spec, const std::string& name)
{
    const auto it = std::find_if(spec.columns.begin(), spec.columns.end(),
                                 [&](const paradox::writer::ColumnSpec& c) { return c.name == name; });
    if (it == spec.columns.end())
        throw std::runtime_error("no column " + name);
    return static_cast<std::size_t>(it - spec.columns.begin());
}

void invoice(const std::string& folder, int count)
{
    const auto spec = demo::orderTableSpec();
    const std::size_t active = columnOf(spec, "Active");
    const std::size_t invoiced = columnOf(spec, "Invoiced");
    auto rows = demo::demoJobs(demo::localToday());
    for (auto& row : rows) {
        if (count <= 0)
            break;
        if (std::get<bool>(row[active]) && !std::get<bool>(row[invoiced])) {
            row[invoiced] = true;
            --count;
        }
    }
    paradox::writer::writeTable(folder, "OrderHead", paradox::writer::buildTable(spec, rows));
}

void options(const std::string& folder, const std::vector<int>& bands)
{
    const auto all = demo::demoOptions(); // "Band 1" to "Band 5" first, then the settings
    std::vector<paradox::writer::Row> rows;
    for (int k : bands)
        rows.push_back(all.at(static_cast<std::size_t>(k - 1)));
    rows.insert(rows.end(), all.begin() + 5, all.end());
    paradox::writer::writeTable(folder, "Options", paradox::writer::buildTable(demo::optionsTableSpec(), rows));
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "invoice") {
            invoice(args[1], std::stoi(args[2]));
            return 0;
        }
        if (args.size() == 3 && args[0] == "many") {
            const auto rows = demo::generatedJobs(std::stoul(args[2]), demo::localToday(), 1u);
            paradox::writer::writeTable(args[1], "OrderHead",
                                        paradox::writer::buildTable(demo::orderTableSpec(), rows));
            return 0;
        }
        if (args.size() >= 2 && args[0] == "options") {
            std::vector<int> bands;
            for (std::size_t i = 2; i < args.size(); ++i) {
                bands.push_back(std::stoi(args[i]));
                if (bands.back() < 1 || bands.back() > 5)
                    throw std::runtime_error("bands are 1 to 5");
            }
            options(args[1], bands);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "e2e_tables: " << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: e2e_tables invoice DIR N | options DIR K... | many DIR N\n";
    return 2;
}
