/*
 * Supplies data tests with table files held in memory, rows and specs to fill them, and a small
 * job table ready to open. The folder and alias file are real, while put stores built tables in
 * the opener under paths inside that folder. settings, configure and readOptions then direct a
 * data module, a database or a table to that same opener. OpenJobs joins the pieces for the small
 * table, and column and current read the results back as text.
 */
#include "DataSupport.h"

#include "DemoDatabase.h"

#include <algorithm>
#include <cctype>

namespace datatest {


namespace {

// The length check comes first because std::equal takes its length from a alone and would run past
// a shorter b. The casts matter because std::toupper is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

JobFolder::JobFolder(const std::string& aliasExtra)
    : disk(aliasExtra)
    , dataFolder(disk.dataFolder())
    , aliasFile(disk.aliasFile())
{
}

void JobFolder::put(const std::string& stem, const TableFiles& files)
{
    // Files of an earlier version that this one lacks go, as a rewrite would leave them.
    for (auto it = opener.files.begin(); it != opener.files.end();) {
        // The stem must match exactly, so other tables in the folder stay. erase returns the next
        // iterator, which is why only the other branch advances.
        if (paradox::folderOf(it->first) == dataFolder && paradox::stemOf(it->first) == stem)
            it = opener.files.erase(it);
        else
            ++it;
    }
    for (const auto& [ext, bytes] : files)
        opener.files[pathOf(stem + ext)] = bytes;
}

void JobFolder::putDemo(std::int32_t today)
{
    put("OrderHead", paradox::writer::buildTable(demo::orderTableSpec(), demo::demoJobs(today)));
    put("Options", paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()));
}

paradox::ReadOptions JobFolder::readOptions() const
{
    paradox::ReadOptions options;
    // This points at the folder's own member, so the folder must outlive whatever reads with these
    // options.
    options.opener = &opener;
    options.attempts = 2;
    // Does nothing, so a second attempt follows the first at once.
    options.sleep = [](std::chrono::milliseconds) {};
    return options;
}

jobdata::DataModuleSettings JobFolder::settings() const
{
    jobdata::DataModuleSettings s;
    s.aliasFiles = std::vector<std::string>{aliasFile};
    s.opener = &opener;
    s.readOptions = readOptions();
    return s;
}

void JobFolder::configure(engine::Database& database) const
{
    // Must equal the section name testsupport::JobFolder writes into the alias file.
    database.setAliasName("TarrowData");
    database.setDatabaseName("JobsDB");
    database.setAliasFiles({aliasFile});
    database.setOpener(&opener);
}

// Two names that differ only in case reach the same column, and the later in map order wins: with
// "Active" and "active" given, the value of "active" stays.
Row rowOf(const TableSpec& spec, const std::map<std::string, paradox::Value>& values)
{
    Row row(spec.columns.size(), paradox::Blank{});
    for (const auto& [name, value] : values) {
        const auto it = std::find_if(spec.columns.begin(), spec.columns.end(),
                                     [&](const ColumnSpec& c) { return sameName(c.name, name); });
        if (it == spec.columns.end()) {
            // Records the failure without leaving the function, so one call reports every unknown
            // name.
            ADD_FAILURE() << "no column " << name;
            continue;
        }
        row[static_cast<std::size_t>(it - spec.columns.begin())] = value;
    }
    return row;
}

// Works on its own copy, so the caller's spec is untouched. Unlike rowOf, the name must match in
// case.
TableSpec withColumnType(TableSpec spec, const std::string& name, paradox::FieldType type, std::uint8_t size)
{
    for (auto& c : spec.columns)
        if (c.name == name) {
            c.type = type;
            c.size = size;
            return spec;
        }
    ADD_FAILURE() << "no column " << name;
    return spec;
}

// Only the column itself is renamed; an index in the spec that lists the old name keeps it.
TableSpec withColumnName(TableSpec spec, const std::string& name, const std::string& newName)
{
    for (auto& c : spec.columns)
        if (c.name == name) {
            c.name = newName;
            return spec;
        }
    ADD_FAILURE() << "no column " << name;
    return spec;
}

TableSpec smallJobSpec(std::vector<IndexSpec> indexes)
{
    using paradox::FieldType;
    TableSpec spec;
    spec.tableName = "OrderHead.DB";
    spec.columns = {{"OrderNo", FieldType::Alpha, 13},
                    {"Name", FieldType::Alpha, 40},
                    {"DueDate", FieldType::Date, 4},
                    {"Active", FieldType::Logical, 1},
                    {"Invoiced", FieldType::Logical, 1}};
    // Keys the table on its first column, OrderNo, so that column has to stay first.
    spec.keyFields = 1;
    spec.indexes = std::move(indexes);
    return spec;
}

// The positions 2, 3 and 4 follow the column order of smallJobSpec and must change with it. A due
// of 0 means kToday and -1 the day before, while an unset one leaves the date blank.
std::vector<Row> smallJobRows(const std::vector<Job>& jobs)
{
    std::vector<Row> rows;
    for (const auto& j : jobs) {
        Row r{j.orderNo, j.name, paradox::Blank{}, paradox::Blank{}, paradox::Blank{}};
        if (j.due)
            r[2] = paradox::Date{kToday + *j.due};
        if (j.active)
            r[3] = *j.active;
        if (j.invoiced)
            r[4] = *j.invoiced;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Names, kinds and text lengths repeat those of smallJobSpec; change both together.
std::vector<engine::FieldDef> smallJobDefs()
{
    using engine::DeclaredKind;
    return {{"OrderNo", DeclaredKind::Text, 13}, {"Name", DeclaredKind::Text, 40},
            {"DueDate", DeclaredKind::Date}, {"Active", DeclaredKind::Logical},
            {"Invoiced", DeclaredKind::Logical}};
}

// Only sets the components up, so a test can still adjust them before calling open.
OpenJobs::OpenJobs(const JobFolder& folder, const std::string& indexFieldNames)
{
    folder.configure(database);
    table.setDatabase(&database);
    table.setTableName("OrderHead.DB");
    table.setIndexFieldNames(indexFieldNames);
    table.setFieldDefs(smallJobDefs());
    table.setReadOptions(folder.readOptions());
}

void OpenJobs::open()
{
    table.open();
}

std::vector<std::string> column(engine::Table& table, const std::string& field)
{
    std::vector<std::string> values;
    const engine::Field* f = table.findField(field);
    if (!f) {
        ADD_FAILURE() << "no field " << field;
        return values;
    }
    // The field is looked up once and shows whichever row readRowAt last read. The closing call
    // with -1 goes back to the current row.
    for (int p = 0; p < table.recordCount(); ++p) {
        table.readRowAt(p);
        values.push_back(f->asString());
    }
    table.readRowAt(-1);
    return values;
}

std::string current(engine::Table& table, const std::string& field)
{
    const engine::Field* f = table.findField(field);
    if (!f) {
        ADD_FAILURE() << "no field " << field;
        return {};
    }
    return f->asString();
}

} // namespace datatest
