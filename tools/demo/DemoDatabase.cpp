/*
 * Makes up the rows and table layouts of a demo order database and hands them to the Paradox table
 * writer. Layouts and rows are made apart and meet in buildDemoDatabase: both follow the order of
 * jobdata::jobFields(), so value i of a job row belongs to column i of the order table. makeJob
 * turns a number, a sample person and a few flags into one row, and the hand-picked and the random
 * job lists both go through it. Dates are counted from the `today` passed in; only localToday and
 * secondsNow read the clock.
 */
#include "DemoDatabase.h"

#include "DateTime.h"
#include "JobSchema.h"
#include "ValueText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>

namespace demo {

using paradox::Blank;
using paradox::Date;
using paradox::Value;
using paradox::writer::ColumnSpec;
using paradox::writer::Row;
using paradox::writer::TableSpec;

namespace {

constexpr std::uint8_t kMemoSize = 60; // a 50-byte leader: longer memos go to the .MB

// The writer takes the size byte of alpha and memo columns from the column's
// ColumnSpec and puts the fixed size of every other type in itself.
ColumnSpec columnFor(const jobdata::FieldDecl& f)
{
    // A memo's declared size is passed over for kMemoSize. Other sizes are narrowed to one byte,
    // so a field may declare 255 at most.
    const bool memo = f.kind == engine::DeclaredKind::Memo;
    return {std::string(f.name), engine::columnType(f.kind), memo ? kMemoSize : static_cast<std::uint8_t>(f.size)};
}

// Builds one job row by field name; everything not set is blank.
class JobRow {
public:
    // Starts with one Blank per field, so a field nobody sets still keeps its place and the row
    // stays as wide as the table.
    JobRow()
    {
        const auto fields = jobdata::jobFields();
        m_values.assign(fields.size(), Blank{});
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_index[std::string(fields[i].name)] = i;
    }
    JobRow& set(const std::string& name, Value v)
    {
        // Both at() calls throw std::out_of_range, so a name that jobFields() lacks stops the
        // build instead of leaving a column blank unnoticed. Setting a name twice keeps the later
        // value.
        m_values.at(m_index.at(name)) = std::move(v);
        return *this;
    }
    Row row() const { return m_values; }

private:
    std::vector<Value> m_values;
    std::map<std::string, std::size_t> m_index;
};

struct Sample {
    const char* name;
    const char* cemetery;
    const char* abbreviation;
    const char* section;
    const char* grave;
};

// Jobs pick a person by index modulo the length of this table, so adding or removing a line gives
// many jobs other people, even for an unchanged seed.
constexpr Sample kPeople[] = {
    {"Margaret Ellison", "Tarrow Road Cemetery", "TARROW", "B", "114"},
    {"Thomas & Ada Whitfield", "St Mary's Churchyard", "STMARY", "North", "27"},
    {"Harold Pennington", "Greenbank Cemetery", "GRNBNK", "C2", "303A"},
    {"Evelyn Marsh", "Highfield Crematorium", "HIGHFLD", "Garden 4", "R12"},
    {"George Albert Thornley", "Tarrow Road Cemetery", "TARROW", "D", "78"},
    {"Winifred O'Connell", "St Joseph's RC Cemetery", "STJOS", "Old Ground", "9"},
    {"Arthur Beaumont", "Greenbank Cemetery", "GRNBNK", "A1", "1205"},
    {"Doris & Frank Ackroyd", "Holy Trinity Churchyard", "HOLYTR", "East", "44"},
    {"Leonard Hebblethwaite-Smith", "Moorside Cemetery", "MOORSD", "Lawn 7", "702"},
    {"Irene Castle", "Tarrow Road Cemetery", "TARROW", "F", "5"},
    {"Baby Amelia Rose", "Highfield Crematorium", "HIGHFLD", "Babies' Garden", "B3"},
    {"Stanley Moorhouse", "Moorside Cemetery", "MOORSD", "Lawn 2", "88"},
    {"Joan Illingworth", "St Mary's Churchyard", "STMARY", "South", "112"},
    {"Reginald Parfitt", "Greenbank Cemetery", "GRNBNK", "C1", "416"},
    {"Kathleen Murphy", "St Joseph's RC Cemetery", "STJOS", "New Ground", "231"},
    {"Cyril & Enid Lumb", "Holy Trinity Churchyard", "HOLYTR", "West", "6"},
    {"Agnes Sutcliffe", "Tarrow Road Cemetery", "TARROW", "K", "990"},
    {"Walter Greenwood", "Moorside Cemetery", "MOORSD", "Lawn 9", "12"},
    {"Maud Ratcliffe", "Greenbank Cemetery", "GRNBNK", "Woodland Burial Area West", "W51"},
    {"Ernest Holroyd", "Highfield Crematorium", "HIGHFLD", "Garden 1", "R3"},
};

// makeJob matches two of these by their text: "Photo Tile" exactly for IsPhotoTile, and a leading
// "Clean" for the Clean field. Rewording them here turns those fields false.
constexpr const char* kTasks[] = {"New Memorial", "Add. Inscr.", "Renovation", "Kerb Set",
                                  "Photo Tile", "Clean&Reletter", "Footstone", "Vase"};
constexpr const char* kStones[] = {"Black Granite", "Blue Pearl", "Rustic Rose", "Yorkstone", "Grey Granite",
                                   "Imperial White Marble"};

// Pads to five digits, so 7 gives TM00007 and text order equals number order up to 99999. The
// buffer holds even the longest int: 2 letters, 11 characters and the NUL make 14.
std::string orderNo(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "TM%05d", n);
    return buf;
}

// Apart from the arguments, every value follows from n by fixed arithmetic, so equal arguments
// give equal rows. The optionals keep three states apart: no value leaves the field blank, while
// false is stored as false. An invoiced job also counts as paid: its balance is 0, PaidInFull is
// true and InvoicedOn is filled in.
Row makeJob(int n, const Sample& who, const char* task, const char* stone, std::int32_t today,
            std::optional<std::int32_t> dueIn, bool active, bool invoiced, std::optional<bool> tc,
            std::optional<bool> incy, const std::string& inscription)
{
    JobRow j;
    // Prices run from 450 to 1050 in steps of 37.5 and repeat every 17 jobs. Job 1 costs 487.50;
    // with 97.50 VAT that makes 585, and less the 100 deposit it leaves a balance of 485. The 20%
    // and the 2.75 per extra letter are also stored by demoOptions as "VAT Rate" and "Letter
    // Price", so change them together.
    const double price = 450.0 + 37.5 * (n % 17);
    // The order date falls 40 to 129 days back; for job 1 it is 47. Section is cut to 10
    // characters, so "Woodland Burial Area West" is stored as "Woodland B".
    j.set("OrderNo", orderNo(n))
        .set("Name", std::string(who.name))
        .set("Location", std::string(who.cemetery))
        .set("OrderDate", Date{today - 40 - (n * 7) % 90})
        .set("Index", std::int32_t{n})
        .set("ClientID", std::string("C").append(std::to_string(1000 + n)))
        .set("Address", std::to_string(10 + n) + " Mill Lane\r\nTarrow\r\nWest Yorkshire")
        .set("PostCode", "TW" + std::to_string(1 + n % 9) + " " + std::to_string(n % 10) + "QX")
        .set("ContactNos", "01924 " + std::to_string(400000 + n * 137))
        .set("DateOffSet", 0.0)
        .set("TotalExcVat", price)
        .set("VAT", price * 0.2)
        .set("TotalincVat", price * 1.2)
        .set("Balance", invoiced ? 0.0 : price * 1.2 - 100.0)
        .set("Section", std::string(who.section).substr(0, 10))
        .set("GraveNo", std::string(who.grave))
        .set("FreeLetters", 60.0)
        .set("ExtraLetterPrice", 2.75)
        .set("Deposit", 100.0)
        .set("PaidInFull", invoiced)
        .set("JobNo", "J" + std::to_string(2600 + n))
        .set("Active", active)
        .set("Lettering", std::string(n % 3 == 0 ? "Gilt" : "Silver Leaf"))
        .set("StoneDesign", std::string(n % 2 ? "Ogee Top" : "Heart Shape"))
        .set("Stone", std::string(stone))
        .set("Invoiced", invoiced)
        .set("LocationABV", std::string(who.abbreviation))
        .set("Task", std::string(task))
        .set("IsPhotoTile", std::string(task) == "Photo Tile")
        .set("Clean", std::string(task).rfind("Clean", 0) == 0)
        .set("SelectedBy", std::string("JB"))
        .set("FC", std::string(n % 4 ? "N" : "Y"));
    // Tests whether a due date was given, not its value: 0 means due today and is written.
    if (dueIn)
        j.set("DueDate", Date{today + *dueIn});
    if (tc)
        j.set("TcReceived", *tc);
    if (incy)
        j.set("Incy", *incy);
    if (!inscription.empty())
        j.set("Inscription", inscription);
    if (invoiced)
        j.set("InvoicedOn", Date{today - 3});
    return j.row();
}

// The fixed text alone is 61 bytes, already past the 50-byte leader, so even the short
// inscriptions go to the memo file. Each verse line adds 88 bytes, and sixty of them add 5280.
std::string inscriptionFor(const Sample& who, int n)
{
    std::string text = "In loving memory of\r\n" + std::string(who.name) + "\r\nwho fell asleep\r\n"
        + "Forever in our hearts";
    // Every seventh job carries a long verse, so some memos are far past
    // the 2 KiB that share a block in the memo file.
    if (n % 7 == 0)
        for (int i = 0; i < 60; ++i)
            text += "\r\nPeace perfect peace, with loved ones far away; in Jesus' keeping we are safe and they.";
    return text;
}

} // namespace

TableSpec orderTableSpec()
{
    TableSpec spec;
    spec.tableName = "OrderHead.DB";
    // Takes every field in jobFields() order, as JobRow does. Skipping or moving one here alone
    // would shift the values against their columns.
    for (const auto& f : jobdata::jobFields())
        spec.columns.push_back(columnFor(f));
    // OrderNo must lead, being the key; it already does.
    spec.keyFields = 1;
    spec.blockKiB = 4;
    spec.indexes.push_back({{"DueDate"}, "", false, false});
    return spec;
}

// demoOptions fills its rows by position, so they fit only while optionFields() lists the name
// first and the value second.
TableSpec optionsTableSpec()
{
    TableSpec spec;
    spec.tableName = "Options.DB";
    for (const auto& f : jobdata::optionFields())
        spec.columns.push_back(columnFor(f));
    spec.keyFields = 1;
    spec.blockKiB = 2;
    return spec;
}

// A job's number is its plan's position counted from 1, and that number also picks the person,
// task, stone and price. Add new plans at the end, since one put in the middle changes every job
// after it.
std::vector<Row> demoJobs(std::int32_t today)
{
    // Days from today to the due date, chosen so every band has rows:
    // overdue (<= 0), none (1-3), band 1 (4-7), 2 (8-14), 3 (15-21), 4 (22+).
    struct Plan {
        std::optional<std::int32_t> dueIn;
        bool active, invoiced;
        std::optional<bool> tc, incy;
    };
    // The days sit on both sides of each band edge (0 and 1, 3 and 4, 7 and 8, 14 and 15, 21 and
    // 22), with an active, uninvoiced job for each. Keep those when changing the list, or an edge
    // goes unshown.
    const Plan plans[] = {
        {-12, true, false, true, false},  {-3, true, false, false, std::nullopt},
        {0, true, false, true, true},      {1, true, false, std::nullopt, false},
        {2, true, false, true, true},      {3, true, false, false, false},
        {4, true, false, true, false},     {5, true, false, std::nullopt, std::nullopt},
        {7, true, false, true, true},      {8, true, false, false, true},
        {10, true, false, true, false},    {14, true, false, true, true},
        {15, true, false, false, false},   {18, true, false, true, std::nullopt},
        {21, true, false, true, true},     {22, true, false, false, false},
        {30, true, false, true, false},    {45, true, false, std::nullopt, true},
        {60, true, false, false, false},   {90, true, false, true, true},
        {std::nullopt, true, false, false, false}, {6, false, false, true, true},
        {9, true, true, true, true},       {-30, true, true, true, false},
        {12, false, true, false, false},   {25, true, false, true, false},
        {-1, true, false, false, true},    {11, true, false, true, std::nullopt},
        {19, true, false, false, true},    {33, false, false, true, false},
        {2, true, false, true, false},     {16, true, false, std::nullopt, false},
        {40, true, false, true, true},     {std::nullopt, false, false, std::nullopt, std::nullopt},
        {13, true, false, false, false},   {5, true, false, true, true},
        {27, true, false, false, true},    {70, true, true, true, true},
    };
    std::vector<Row> rows;
    int n = 0;
    for (const auto& p : plans) {
        ++n;
        const Sample& who = kPeople[static_cast<std::size_t>(n) % std::size(kPeople)];
        // 3 and the 8 tasks share no factor, so any eight jobs in a row get eight different tasks:
        // jobs 1, 2 and 3 take indexes 3, 6 and 1.
        const char* task = kTasks[static_cast<std::size_t>(n * 3) % std::size(kTasks)];
        const char* stone = kStones[static_cast<std::size_t>(n) % std::size(kStones)];
        rows.push_back(makeJob(n, who, task, stone, today, p.dueIn, p.active, p.invoiced, p.tc, p.incy,
                               inscriptionFor(who, n)));
    }
    return rows;
}

// The order of the draws is part of the result: adding, dropping or moving an rng() call changes
// the data that follows for the same seed. std::mt19937 yields the same numbers everywhere, and
// plain modulo keeps the rows alike where the standard distributions may differ between libraries.
std::vector<Row> generatedJobs(std::size_t count, std::int32_t today, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int n = static_cast<int>(i + 1);
        const Sample& who = kPeople[rng() % std::size(kPeople)];
        const char* task = kTasks[rng() % std::size(kTasks)];
        const char* stone = kStones[rng() % std::size(kStones)];
        // The cast comes before the subtraction because an unsigned draw below 60 would wrap
        // round. The result is -60 to 139 days, and unlike in demoJobs there is always a due date.
        const auto due = static_cast<std::int32_t>(rng() % 200) - 60;
        const bool active = rng() % 10 != 0;
        const bool invoiced = rng() % 5 == 0;
        // When the first draw gives a blank, the second is not made, so jobs use up differing
        // numbers of draws.
        const std::optional<bool> tc = rng() % 6 == 0 ? std::nullopt : std::optional<bool>(rng() % 2 == 0);
        const std::optional<bool> incy = rng() % 6 == 0 ? std::nullopt : std::optional<bool>(rng() % 2 == 0);
        // Every third job has an inscription. The long verse also needs a multiple of 7, so it
        // first appears in job 21.
        rows.push_back(makeJob(n, who, task, stone, today, due, active, invoiced, tc, incy,
                               n % 3 == 0 ? inscriptionFor(who, n) : std::string()));
    }
    return rows;
}

std::vector<Row> demoOptions()
{
    auto row = [](const char* name, const char* value) -> Row { return {std::string(name), std::string(value)}; };
    return {
        row("Band 1", "$000080FF"), // orange: due within a week
        row("Band 2", "clOlive"),
        row("Band 3", "clGreen"),
        row("Band 4", "clBlue"),
        row("Band 5", "clRed"),     // overdue, struck through
        row("Company", "Tarrow Memorials"),
        row("VAT Rate", "20"),
        row("Letter Price", "2.75"),
    };
}

std::int32_t localToday()
{
    const engine::CivilDate today = engine::DateTime::localNow().date();
    return static_cast<std::int32_t>(paradox::dayFromCivil(today.year, today.month, today.day));
}

// Unsigned 32 bits hold Unix seconds until the year 2106.
std::uint32_t secondsNow()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

DemoTables buildDemoDatabase(std::int32_t today, std::uint32_t updateTime)
{
    using paradox::writer::buildTable;
    TableSpec orders = orderTableSpec();
    TableSpec options = optionsTableSpec();
    // Must come before the buildTable calls below, which are handed these specs. Both tables share
    // one stamp.
    orders.updateTime = options.updateTime = updateTime;
    DemoTables tables;
    tables.emplace_back("OrderHead", buildTable(orders, demoJobs(today)));
    tables.emplace_back("Options", buildTable(options, demoOptions()));
    return tables;
}

// Each table's files are keyed by what follows the stem, so "OrderHead" and ".DB" join into
// OrderHead.DB.
std::vector<std::string> demoFileNames(const DemoTables& tables)
{
    std::vector<std::string> names;
    for (const auto& [stem, files] : tables)
        for (const auto& file : files)
            names.push_back(stem + file.first);
    return names;
}

void writeDemoTables(const std::string& folder, const DemoTables& tables)
{
    for (const auto& [stem, files] : tables)
        paradox::writer::writeTable(folder, stem, files);
}

void writeDemoDatabase(const std::string& folder, std::int32_t today, std::uint32_t updateTime)
{
    writeDemoTables(folder, buildDemoDatabase(today, updateTime));
}

} // namespace demo
