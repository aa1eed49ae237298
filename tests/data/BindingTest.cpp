/*
 * Checks how the jobs module ties its declared fields to the columns of an order table whose
 * layout has been altered. A case's change function turns the demo's table spec into a new one,
 * twoJobs makes rows that fit it, buildTable turns both into table files, and the folder serves
 * these to a TJobsDM made on them. Layouts that cannot be bound must make the constructor throw
 * with an exact message; the others must open and give the expected text. The spec has to be
 * changed before the rows are made, because the rows follow its columns.
 */
#include "DataSupport.h"

#include "DemoDatabase.h"
#include "JobsDM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace datatest {
namespace {

using paradox::FieldType;
using paradox::Value;
using paradox::writer::buildTable;

using SpecChange = std::function<TableSpec(TableSpec)>;

// Works on its own copy of the spec, so the caller's keeps the column.
TableSpec without(TableSpec spec, const std::string& name)
{
    const auto it = std::find_if(spec.columns.begin(), spec.columns.end(),
                                 [&](const ColumnSpec& c) { return c.name == name; });
    // GoogleTest's ASSERT macros need a void function, so an unknown name is reported here and the
    // function goes on; the check that follows keeps end() from reaching erase, which would be
    // undefined.
    EXPECT_NE(it, spec.columns.end()) << name;
    if (it != spec.columns.end())
        spec.columns.erase(it);
    return spec;
}

// Two jobs that every changed layout can hold: the later-due one first.
// `first` and `second` replace their defaults (in a changed column's type).
std::vector<Row> twoJobs(const TableSpec& spec, const std::map<std::string, Value>& first = {},
                         const std::map<std::string, Value>& second = {})
{
    // Values go by column name and not by place, so the same defaults serve a layout whose columns
    // have moved. With kToday at 2024-01-15 this job is due on 2024-01-20 and the other on
    // 2024-01-17.
    std::map<std::string, Value> a = {
        {"OrderNo", std::string("TM00001")}, {"Name", std::string("Margaret Ellison")},
        {"DueDate", paradox::Date{kToday + 5}}, {"Active", true}, {"Invoiced", false}};
    std::map<std::string, Value> b = {
        {"OrderNo", std::string("TM00002")}, {"Name", std::string("Harold Pennington")},
        {"DueDate", paradox::Date{kToday + 2}}};
    // Assigning through [] replaces a default or adds a column the defaults lack: a text given for
    // DueDate displaces the Date value, which would not suit a column retyped to Alpha.
    for (const auto& [k, v] : first)
        a[k] = v;
    for (const auto& [k, v] : second)
        b[k] = v;
    return {rowOf(spec, a), rowOf(spec, b)};
}

// GoogleTest makes a new fixture object for each test, so a table put in the folder by one test is
// not there for the next.
class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module opens the options table as well, and a layout of OrderHead that binds could
        // not get through the constructor without it. The tests themselves put only OrderHead.
        m_folder.put("Options", buildTable(demo::optionsTableSpec(), demo::demoOptions()));
    }

    JobFolder m_folder;
};

struct BadLayout {
    const char* what;
    SpecChange change;
    std::map<std::string, Value> values; // for both jobs, in the changed column's type
    // Compared whole: the table component, the column, then the declared family and the one found.
    const char* message;
};

// The column's family is judged, not whether the stored value could be converted: the text
// 2024-01-20 looks like a date and the short 1 like a true, yet both columns are refused.
TEST_F(Binding, AColumnMissingOrOfAnotherFamilyStopsTheModule)
{
    const BadLayout cases[] = {
        {"a declared column missing", [](TableSpec s) { return without(s, "Notes"); }, {},
         "JobsTable: Field 'Notes' not found"},
        {"due date stored as text",
         [](TableSpec s) { return withColumnType(s, "DueDate", FieldType::Alpha, 10); },
         {{"DueDate", std::string("2024-01-20")}},
         "JobsTable: Type mismatch for field 'DueDate', expecting: Date actual: String"},
        {"active stored as a short", [](TableSpec s) { return withColumnType(s, "Active", FieldType::Short, 2); },
         {{"Active", std::int32_t{1}}},
         "JobsTable: Type mismatch for field 'Active', expecting: Boolean actual: SmallInt"},
        {"a memo stored as alpha",
         [](TableSpec s) { return withColumnType(s, "Inscription", FieldType::Alpha, 80); },
         {{"Inscription", std::string("In loving memory")}},
         "JobsTable: Type mismatch for field 'Inscription', expecting: Memo actual: String"},
        {"text stored as a memo", [](TableSpec s) { return withColumnType(s, "Name", FieldType::Memo, 20); },
         {}, "JobsTable: Type mismatch for field 'Name', expecting: String actual: Memo"},
        {"autoinc stored as a number", [](TableSpec s) { return withColumnType(s, "Index", FieldType::Number, 8); },
         {{"Index", 3.0}}, "JobsTable: Type mismatch for field 'Index', expecting: AutoInc actual: Float"},
        {"money stored as BCD", [](TableSpec s) { return withColumnType(s, "TotalExcVat", FieldType::Bcd, 2); },
         {}, "JobsTable: Type mismatch for field 'TotalExcVat', expecting: Currency actual: BCD"},
        {"a logical stored as text", [](TableSpec s) { return withColumnType(s, "TcReceived", FieldType::Alpha, 1); },
         {{"TcReceived", std::string("Y")}},
         "JobsTable: Type mismatch for field 'TcReceived', expecting: Boolean actual: String"},
        {"a date stored as bytes", [](TableSpec s) { return withColumnType(s, "OrderDate", FieldType::Bytes, 4); },
         {}, "JobsTable: Type mismatch for field 'OrderDate', expecting: Date actual: Bytes"},
        {"a number stored as a date", [](TableSpec s) { return withColumnType(s, "DateOffSet", FieldType::Date, 4); },
         {}, "JobsTable: Type mismatch for field 'DateOffSet', expecting: Float actual: Date"},
        {"a logical stored as a timestamp",
         [](TableSpec s) { return withColumnType(s, "Incy", FieldType::Timestamp, 8); }, {},
         "JobsTable: Type mismatch for field 'Incy', expecting: Boolean actual: DateTime"},
        {"a logical stored as autoinc", [](TableSpec s) { return withColumnType(s, "Invoiced", FieldType::AutoInc, 4); },
         {{"Invoiced", std::int32_t{1}}},
         "JobsTable: Type mismatch for field 'Invoiced', expecting: Boolean actual: AutoInc"},
        {"text stored as an OLE object", [](TableSpec s) { return withColumnType(s, "Location", FieldType::Ole, 15); },
         {}, "JobsTable: Type mismatch for field 'Location', expecting: String actual: ParadoxOle"},
        // Fields are bound in declaration order, so the first declared fault is the one told.
        {"two faults",
         [](TableSpec s) { return withColumnType(without(s, "Notes"), "TcReceived", FieldType::Long, 4); }, {},
         "JobsTable: Type mismatch for field 'TcReceived', expecting: Boolean actual: Integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableSpec spec = c.change(demo::orderTableSpec());
        // Both jobs take the same replacements, since a retyped column must hold its new type in
        // both rows. Options stays as SetUp left it.
        m_folder.put("OrderHead", buildTable(spec, twoJobs(spec, c.values, c.values)));
        jobdata::TJobsDM* reference = nullptr;
        jobdata::DataModuleSettings settings = m_folder.settings();
        settings.reference = &reference;
        // Making the module is the whole operation: fields are bound in the constructor, so the
        // error comes without a row being read here.
        EXPECT_EQ(engineError([&] { jobdata::TJobsDM dm(settings); }), c.message);
        // A module that failed to start must not be left in the program's reference, which would
        // then point at an object that was never completed.
        EXPECT_EQ(reference, nullptr);
    }
}

struct GoodLayout {
    const char* what;
    SpecChange change;
    std::map<std::string, Value> values; // for the first job (due in 5 days)
    std::vector<std::pair<const char*, std::string>> reads; // field, text when that job is current
    // Last and with a default, so a case that needs nothing special of the second job can leave it
    // out of its braces.
    std::map<std::string, Value> second = {}; // for the other (due in 2)
};

// Columns A, B, C come out as A, Foreman, C, B, Photo. Weight follows DueDate wherever that falls.
TableSpec shuffledWithExtras(TableSpec spec)
{
    // The key stays first; the rest come backwards with strangers between them.
    std::vector<ColumnSpec> columns{spec.columns.front()};
    columns.push_back({"Foreman", FieldType::Alpha, 12});
    // The walk ends one short of rend(), because the element left is the key column already copied
    // at the start; going on would put it in twice.
    for (auto it = spec.columns.rbegin(); it + 1 != spec.columns.rend(); ++it) {
        columns.push_back(*it);
        if (it->name == "DueDate")
            columns.push_back({"Weight", FieldType::Number, 8});
    }
    columns.push_back({"Photo", FieldType::Graphic, 15});
    spec.columns = columns;
    return spec;
}

TableSpec upperCased(TableSpec spec)
{
    for (auto& c : spec.columns) {
        std::string name = c.name;
        // The cast matters: std::toupper is undefined for a negative value other than EOF, which a
        // char above 127 becomes where char is signed.
        for (auto& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        c.name = name;
    }
    return spec;
}

// Binding is narrower than the values might suggest: an AutoInc field takes a Long or a Short
// column here, while a Number column holding 3.0 is refused in the test above.
TEST_F(Binding, ColumnsBindByNameAndFamilyWhateverTheirPlaceOrCase)
{
    // Timestamps count milliseconds, so 9.5 * 3600000 puts this 34200000 past midnight. A date
    // field over the column must drop that part and give 2024-01-20.
    const double dueAt = (kToday + 5) * 86400000.0 + 9.5 * 3600000.0; // 09:30 on the due day
    const GoodLayout cases[] = {
        {"the demo layout", [](TableSpec s) { return s; },
         {{"Index", std::int32_t{7}}, {"TotalExcVat", 450.5}, {"Inscription", std::string("In loving memory")}},
         {{"Name", "Margaret Ellison"}, {"DueDate", "2024-01-20"}, {"Index", "7"}, {"TotalExcVat", "450.5"},
          {"Inscription", "In loving memory"}}},
        {"another order and extra columns", shuffledWithExtras,
         {{"Foreman", std::string("Jack")}, {"Weight", 12.25}, {"Task", std::string("Kerb Set")}},
         {{"OrderNo", "TM00001"}, {"Name", "Margaret Ellison"}, {"DueDate", "2024-01-20"}, {"Task", "Kerb Set"},
          {"Active", "True"}, {"Invoiced", "False"}}},
        {"names differing only in case", upperCased, {{"Task", std::string("Vase")}},
         {{"Name", "Margaret Ellison"}, {"DueDate", "2024-01-20"}, {"Task", "Vase"}, {"Active", "True"}}},
        {"a date over a timestamp",
         [](TableSpec s) { return withColumnType(s, "DueDate", FieldType::Timestamp, 8); },
         {{"DueDate", paradox::Timestamp{dueAt}}}, {{"DueDate", "2024-01-20"}},
         {{"DueDate", paradox::Timestamp{(kToday + 2) * 86400000.0}}}},
        {"a date over a time of day",
         [](TableSpec s) { return withColumnType(s, "TcReceivedOn", FieldType::Time, 4); },
         {{"TcReceivedOn", paradox::TimeOfDay{0}}}, {{"Name", "Margaret Ellison"}}},
        {"a number over money and money over a number",
         [](TableSpec s) {
             // The inner call retypes DateOffSet, declared Float, and the outer one TotalExcVat,
             // declared Currency, so one layout tries both directions.
             return withColumnType(withColumnType(s, "DateOffSet", FieldType::Money, 8), "TotalExcVat",
                                   FieldType::Number, 8);
         },
         {{"DateOffSet", 2.5}, {"TotalExcVat", 99.75}}, {{"DateOffSet", "2.5"}, {"TotalExcVat", "99.75"}}},
        {"autoinc over a long", [](TableSpec s) { return withColumnType(s, "Index", FieldType::Long, 4); },
         {{"Index", std::int32_t{41}}}, {{"Index", "41"}}},
        {"autoinc over a short", [](TableSpec s) { return withColumnType(s, "Index", FieldType::Short, 2); },
         {{"Index", std::int32_t{-3}}}, {{"Index", "-3"}}},
        {"a memo over a formatted memo",
         [](TableSpec s) { return withColumnType(s, "Notes", FieldType::FmtMemo, 20); }, {},
         {{"Name", "Margaret Ellison"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableSpec spec = c.change(demo::orderTableSpec());
        m_folder.put("OrderHead", buildTable(spec, twoJobs(spec, c.values, c.second)));
        // A layout that fails to open is noted and the loop goes on; an exception let out would
        // end the test at that case.
        try {
            jobdata::TJobsDM dm(m_folder.settings());
            // The count is of declared fields, not of the table's columns: it stays 81 for the
            // shuffled layout with its three extra columns.
            EXPECT_EQ(dm.JobsTable.fields().size(), 81u);
            // The later-due job comes second.
            EXPECT_EQ(column(dm.JobsTable, "OrderNo"), (std::vector<std::string>{"TM00002", "TM00001"}));
            // The expected reads belong to TM00001, which sorts last, so the cursor has to stand
            // there before they are compared.
            dm.JobsTable.last();
            for (const auto& [field, text] : c.reads) {
                EXPECT_EQ(dm.JobsTableField(field).asString(), text) << field;
                // The field keeps its declared spelling: over a column stored as DUEDATE it still
                // answers DueDate.
                EXPECT_EQ(dm.JobsTableField(field).fieldName(), field);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A memo column's declared size is ten more than its leader, the part of the text kept in the row:
// 11 gives a leader of 1, and 240 one of 230.
TEST_F(Binding, MemoSizeIsTheStoredLeaderNotTheDeclaredSize)
{
    TableSpec spec = demo::orderTableSpec();
    spec = withColumnType(spec, "Inscription", FieldType::Memo, 11);
    spec = withColumnType(spec, "Notes", FieldType::Memo, 240);
    // Longer than either leader, so the row alone cannot give it back.
    const std::string verse(300, 'x');
    m_folder.put("OrderHead", buildTable(spec, twoJobs(spec, {{"Inscription", verse}, {"Notes", std::string("ok")}})));
    jobdata::TJobsDM dm(m_folder.settings());
    EXPECT_EQ(dm.JobsTableField("Inscription").size(), 1);
    EXPECT_EQ(dm.JobsTableField("Notes").size(), 230);
    EXPECT_EQ(dm.JobsTableField("Address").size(), 50); // the demo's leader
    EXPECT_EQ(dm.JobsTableField("Name").size(), 80);     // text keeps its declared size
    // Only the first job has the verse, and being due later it is the last row.
    dm.JobsTable.last();
    EXPECT_EQ(dm.JobsTableField("Inscription").asString(), verse); // read whole from the memo file
}

} // namespace
} // namespace datatest
