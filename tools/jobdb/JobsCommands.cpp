#include "Commands.h"

#include "ErrorText.h"
#include "JobsDM.h"

#include <exception>
#include <ostream>

namespace jobdb {

namespace {

// Columns of `jobdb jobs`: the board's grid columns, in its order.
constexpr const char* kJobColumns[] = {"Task", "Name", "DueDate", "LocationABV", "GraveNo", "Section",
                                       "TcReceived", "Incy"};

} // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const jobdata::DataModuleSettings& settings)
{
    if (!args.empty()) {
        err << "usage: jobdb check\n";
        return 1;
    }
    try {
        jobdata::TJobsDM dm(settings);
        std::string text;
        text += "alias\t" + dm.JobsData.aliasName() + "\t" + dm.JobsData.alias().file + "\n";
        text += "folder\t" + dm.JobsData.folder() + "\n";
        const auto* index = dm.JobsTable.index();
        std::string fields;
        for (const auto& f : index->fields)
            fields += (fields.empty() ? "" : ";") + f;
        text += "table\t" + dm.JobsTable.tableName() + "\t" + std::to_string(dm.JobsTable.recordCount())
            + " rows\tindex " + (index->name.empty() ? std::string("(primary)") : index->name) + " on " + fields
            + (index->file.empty() ? std::string() : " (" + index->file + ")") + "\n";
        text += "table\t" + dm.OptionsTable.tableName() + "\t" + std::to_string(dm.OptionsTable.recordCount())
            + " rows\n";
        out << text;
        return 0;
    } catch (const std::exception& e) {
        err << app::startupMessage(e.what()) << '\n';
        return 1;
    }
}

int runJobs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const jobdata::DataModuleSettings& settings)
{
    if (!args.empty()) {
        err << "usage: jobdb jobs\n";
        return 1;
    }
    try {
        jobdata::TJobsDM dm(settings);
        dm.JobsTable.setFilter("(Active) AND NOT(Invoiced)");
        dm.JobsTable.setFiltered(true);
        std::vector<engine::Field*> columns;
        for (const char* name : kJobColumns)
            columns.push_back(&dm.JobsTableField(name));
        std::string text;
        for (int row = 0; row < dm.JobsTable.recordCount(); ++row) {
            dm.JobsTable.moveTo(row);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (c) text += '\t';
                text += escapeField(columns[c]->asString());
            }
            text += '\n';
        }
        out << text;
        return 0;
    } catch (const std::exception& e) {
        err << app::startupMessage(e.what()) << '\n';
        return 1;
    }
}

} // namespace jobdb
