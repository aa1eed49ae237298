// Writes seed inputs for the fuzz targets:
//   fuzz_seeds OUT            tables made by our writer, filter and colour texts, web request heads
//   fuzz_seeds OUT FOLDER     the Paradox files found under FOLDER
// into OUT/table (a .DB, or u32 length + .DB + .MB), OUT/memo (a record's
// 10-byte blob pointer + .MB), OUT/index (a selector byte + an index file),
// OUT/header (a whole .DB or index file), OUT/swap and OUT/board_swap (u32
// length + one .DB + the .DB that replaces it), OUT/filter and OUT/colour
// (texts).
#include "DemoDatabase.h"
#include "FuzzBoardTables.h"
#include "FuzzTables.h"
#include "MemoFile.h"
#include "MemoryOpener.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ValueText.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;
using paradox::FieldType;
using paradox::Value;
using paradox::writer::ColumnSpec;
using paradox::writer::Row;
using paradox::writer::TableFiles;
using paradox::writer::TableSpec;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set once by main before a seed function runs; save reads it for every path it builds.
fs::path g_out;
// Counts calls of save that succeeded, so a name written twice would count twice. main prints it
// at the end.
int g_written = 0;

// Writes one seed as OUT/kind/name, making the folder when needed and replacing a file of that
// name. A failure throws and reaches main, which ends the run with 1.
void save(const std::string& kind, const std::string& name, const Bytes& bytes)
{
    const fs::path dir = g_out / kind;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both
    // cases.
    if (!out)
        throw std::runtime_error("cannot write " + (dir / name).string());
    ++g_written;
}

// Joins two files in the form splitInput cuts apart: the first one's length in four bytes, low
// byte first, then both images. A first file of 6144 bytes (0x1800) starts the seed with 00 18 00
// 00. The second may be a memo file or, for the swap seeds, another .DB.
Bytes packed(const Bytes& db, const Bytes& mb)
{
    const auto n = static_cast<std::uint32_t>(db.size());
    Bytes out{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
              static_cast<std::uint8_t>(n >> 24)};
    out.insert(out.end(), db.begin(), db.end());
    out.insert(out.end(), mb.begin(), mb.end());
    return out;
}

// Changes only a to z and leaves every other byte alone, whatever the locale. folderSeeds relies
// on it to bring orders.db and ORDERS.MB together under one key.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return s;
}

// The blob pointers of every record that reaches into the memo file.
void memoSeeds(const std::string& name, const Bytes& db, const Bytes& mb)
{
    testsupport::MemoryOpener folder;
    folder.files["/db/T.DB"] = db;
    folder.files["/db/T.MB"] = mb;
    try {
        const auto table = paradox::ParadoxTable::open("/db/T.DB", {&folder, 1, {}, [](auto) {}});
        int k = 0;
        // The limit of 8 is tested between rows, so a row with several blob fields is finished
        // even when it takes k past 8.
        for (std::size_t row = 0; row < table->recordCount() && k < 8; ++row)
            for (std::size_t f = 0; f < table->fields().size(); ++f) {
                const auto& field = table->fields()[f];
                if (!paradox::isBlobType(field.type))
                    continue;
                const auto bytes = table->fieldBytes(row, f);
                const auto pointer = paradox::parseBlobPointer(bytes.last(10), "/db/T.DB");
                // The last 10 bytes of a blob field are its pointer and those before it hold the
                // start of the value. A 15-byte field has room for 5, so a value of 5 bytes is
                // skipped here and one of 40 gives a seed.
                if (pointer.length <= bytes.size() - 10u)
                    continue;
                // The order the memo target expects: the 10 pointer bytes first, then the whole
                // memo image.
                Bytes seed(bytes.end() - 10, bytes.end());
                seed.insert(seed.end(), mb.begin(), mb.end());
                save("memo", name + "-" + std::to_string(k++), seed);
            }
    } catch (const paradox::ParadoxError& e) {
        // A table the reader rejects costs only its remaining memo seeds: those already saved
        // stay, and the caller goes on with its other files.
        std::fprintf(stderr, "fuzz_seeds: no memo seeds from %s: %s\n", name.c_str(), e.what());
    }
}

// Spreads one table's files over the table, header, memo and index seeds. The map must hold a .DB,
// since at() throws without one; folderSeeds checks this before it calls.
void tableSeeds(const std::string& name, const TableFiles& files)
{
    const Bytes& db = files.at(".DB");
    save("table", name, db);
    save("header", name, db);
    const auto mb = files.find(".MB");
    if (mb != files.end()) {
        // The suffix keeps this seed from overwriting the plain .DB saved above, so the table is
        // seeded both with and without its memo file.
        save("table", name + "-mb", packed(db, mb->second));
        memoSeeds(name, db, mb->second);
    }
    // The selector byte is the file's place among the table's .X files, as
    // the index target counts them; other index files are read as the first.
    int k = 0;
    for (const auto& [ext, bytes] : files)
        if (ext != ".DB" && ext != ".MB") {
            const bool secondary = ext.starts_with(".X");
            // Braces make a vector of one byte holding the selector, not a vector of that many
            // bytes. k moves on only for .X files, so a .PX or .Y file among them does not shift
            // the numbering. The index target takes the byte modulo its own number of files, so a
            // larger table's selector still picks one.
            Bytes seed{static_cast<std::uint8_t>(secondary ? k++ : 0)};
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            save("index", name + ext, seed);
            // No selector byte here: the header target takes its whole input as the file.
            save("header", name + ext, bytes);
        }
}

// One column of every type, and rows that give each of them a value, a
// blank, and (for blobs) values that stay in the record, share a memo block
// or need blocks of their own.
TableSpec everyTypeSpec(std::uint8_t version, std::uint8_t blockKiB, int keyFields)
{
    TableSpec spec;
    spec.tableName = "Types.DB";
    spec.fileVersion = version;
    spec.blockKiB = blockKiB;
    spec.keyFields = keyFields;
    // everyTypeRows fills these 17 columns by position, so a column added, removed or moved here
    // needs the same change there.
    spec.columns = {{"Code", FieldType::Alpha, 10},   {"Short", FieldType::Short},   {"Long", FieldType::Long},
                    {"Number", FieldType::Number},    {"Money", FieldType::Money},   {"Day", FieldType::Date},
                    {"Flag", FieldType::Logical},     {"Time", FieldType::Time},     {"Stamp", FieldType::Timestamp},
                    {"Auto", FieldType::AutoInc},     {"Dec", FieldType::Bcd, 2},    {"Raw", FieldType::Bytes, 6},
                    {"Memo", FieldType::Memo, 15},    {"Blob", FieldType::Blob, 10}, {"Fmt", FieldType::FmtMemo, 12},
                    {"Pic", FieldType::Graphic, 10},  {"Ole", FieldType::Ole, 10}};
    return spec;
}

// Builds rows in the column order of everyTypeSpec. The first value, K100, K101 and so on, is
// distinct and rising and does not go through v, so the key column is filled even in a blank row.
std::vector<Row> everyTypeRows(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        // Rows 3, 7 and so on are blank in every column but the first, so a table needs at least
        // four rows to have one.
        const bool blank = i % 4 == 3;
        auto v = [blank](Value x) { return blank ? Value(paradox::Blank{}) : x; };
        // Memo lengths go round 3000, 40 and 5. With nine rows, rows 3 and 7 are blank, which
        // leaves 3000 for rows 0 and 6, 40 for rows 1 and 4, and 5 for rows 2, 5 and 8. The Blob
        // column gets one byte more each time.
        const std::size_t memoLength = i % 3 == 0 ? 3000 : i % 3 == 1 ? 40 : 5;
        // Several formulas start below zero and climb past it, so both signs are stored: the Short
        // column runs -20, -13, -6. The Long column is -70000 by row 1, already outside what 16
        // bits hold.
        rows.push_back({std::string("K") + std::to_string(100 + i), v(std::int32_t(i * 7 - 20)), v(std::int32_t(-70000 * i)),
                        v(1.5 * i - 3), v(0.25 * i), v(paradox::Date{738000 + i}), v(i % 2 == 0),
                        v(paradox::TimeOfDay{i * 3600123}), v(paradox::Timestamp{6.4e13 + i * 1000.5}),
                        v(std::int32_t(i + 1)), v(paradox::Decimal{std::to_string(i * 37 - 50) + ".25"}),
                        v(paradox::ByteString{{1, 2, static_cast<std::uint8_t>(i)}}),
                        v(std::string(memoLength, static_cast<char>('a' + i % 26))),
                        v(paradox::ByteString{Bytes(memoLength + 1, static_cast<std::uint8_t>(i))}),
                        v(paradox::ByteString{Bytes(20 + i, 0x7B)}), v(paradox::ByteString{Bytes(2100, 0x42)}),
                        v(paradox::ByteString{Bytes(300, 0x0F)})});
    }
    return rows;
}

// The .DB of a table, or empty when the writer refuses the rows.
Bytes dbOf(const std::string& name, const TableSpec& spec, const std::vector<Row>& rows)
{
    // Only the writer's invalid_argument becomes an empty result, which swapSeeds takes as a sign
    // to leave that replacement out.
    try {
        return paradox::writer::buildTable(spec, rows).at(".DB");
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "fuzz_seeds: skipped %s: %s\n", name.c_str(), e.what());
        return {};
    }
}

// The job table replaced by: itself, other rows, one more job, none, a
// restructure (one more text field, placed first, so every offset moves) and
// a table of another shape.
void swapSeeds()
{
    const std::int32_t today = fuzzing::seedToday();
    const Bytes jobs = fuzzing::demoOrderTable().at(".DB");
    auto rows = demo::demoJobs(today);
    // The same eight jobs demoOrderTable keeps, so the restructured table differs from the first
    // image by its new column alone.
    rows.resize(8);
    std::vector<std::pair<std::string, Bytes>> replacements = {{"same", jobs}};
    replacements.emplace_back("generated", dbOf("generated", demo::orderTableSpec(), demo::generatedJobs(6, today, 7)));
    auto more = demo::demoJobs(today);
    // One more than the eight jobs of the first image.
    more.resize(9);
    replacements.emplace_back("more", dbOf("more", demo::orderTableSpec(), more));
    replacements.emplace_back("empty", dbOf("empty", demo::orderTableSpec(), {}));
    TableSpec restructured = demo::orderTableSpec();
    // The spec and the rows must change together: each row below gets its Branch value, B0 to B7,
    // at the front as well, or every value would sit under the wrong column.
    restructured.columns.insert(restructured.columns.begin(), ColumnSpec{"Branch", FieldType::Alpha, 12});
    auto widened = rows;
    for (std::size_t i = 0; i < widened.size(); ++i)
        widened[i].insert(widened[i].begin(), Value(std::string("B") + std::to_string(i)));
    replacements.emplace_back("restructured", dbOf("restructured", restructured, widened));
    replacements.emplace_back("other", fuzzing::demoOptionsTable().at(".DB"));
    for (const auto& [name, db] : replacements) {
        if (db.empty())
            continue;
        // The first image is the job table in every pair, and the same bytes serve both swap
        // targets.
        save("swap", "jobs-" + name, packed(jobs, db));
        save("board_swap", "jobs-" + name, packed(jobs, db));
    }
}

void textSeeds()
{
    // Field names come from the filter target's own list. Between them the texts use a bracketed
    // name with a space, both kinds of quote, an exponent, empty texts and one field compared with
    // another.
    const char* filters[] = {"(Active) AND NOT(Invoiced)", "Surname = 'Smith' OR Qty >= 3",
                             "[Job No] <> \"\" AND DueDate < '2024-05-01'", "NOT (Price > 1.5e2) AND Inscription = ''",
                             "Active = TRUE AND (Invoiced = FALSE OR DueDate = '')", "Qty = Price"};
    int k = 0;
    for (const char* f : filters)
        save("filter", "filter-" + std::to_string(k++), Bytes(f, f + std::strlen(f)));
    const char* colours[] = {"clRed", "CLBTNFACE", "clNone", "$00FF8000", "-0x10", " +2147483647", "0XFFFFFFFF", "12a"};
    k = 0;
    for (const char* c : colours)
        save("colour", "colour-" + std::to_string(k++), Bytes(c, c + std::strlen(c)));
    // Line ends are CR LF except in the HEAD request, which has bare LF. The POST carries the five
    // body bytes its Content-Length announces, so its input goes on after the head. All stay under
    // the request target's small limits.
    const char* requests[] = {
        "GET / HTTP/1.1\r\nHost: board:8080\r\nAccept: */*\r\n\r\n",
        "GET /rows.json?key=a%20b+c&x HTTP/1.1\r\nX-Access-Key: k\r\nCookie: a=b; jobboard_key=k\r\n\r\n",
        "HEAD /health HTTP/1.0\nUser-Agent: probe\n\n",
        "POST /rows.json HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
        "GET /%2e%2e/page.js HTTP/1.1\r\nA:1\r\n  folded\r\n\r\n",
    };
    k = 0;
    for (const char* r : requests)
        save("request", "request-" + std::to_string(k++), Bytes(r, r + std::strlen(r)));
}

void writerSeeds()
{
    const std::int32_t today = fuzzing::seedToday();
    // A table the writer refuses is reported and skipped, so the others are still made. The demo
    // job table below is built outside this guard: a refusal there ends the run.
    auto build = [](const std::string& name, const TableSpec& spec, const std::vector<Row>& rows) {
        try {
            tableSeeds(name, paradox::writer::buildTable(spec, rows));
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "fuzz_seeds: skipped %s: %s\n", name.c_str(), e.what());
        }
    };
    tableSeeds("jobs", fuzzing::demoOrderTable());
    swapSeeds();
    textSeeds();
    build("generated", demo::orderTableSpec(), demo::generatedJobs(6, today, 7));
    // The index target builds its table from this same spec and these rows, so each .X seed puts
    // back the very file it selects, unchanged.
    build("indexed", fuzzing::indexedSpec(), fuzzing::indexedRows());

    struct Variant {
        const char* name;
        std::uint8_t version, blockKiB;
        int keyFields, perBlock, rows;
        bool scatter;
    };
    // Values follow the member order above: types7-scatter is version 12 with 1 KiB blocks, no
    // key, 2 records to a block, 9 rows and scattered blocks. Nine rows at two to a block take
    // five blocks, so there is something to scatter.
    const Variant variants[] = {
        {"types7", 12, 4, 1, 0, 9, false},   {"types7-scatter", 12, 1, 0, 2, 9, true},
        {"types5", 10, 2, 1, 3, 7, false},   {"types4", 5, 2, 0, 0, 6, true},
        {"types35", 4, 2, 1, 0, 5, false},   {"types30", 3, 1, 0, 1, 4, false},
        {"types-empty", 12, 2, 1, 0, 0, false},
    };
    for (const auto& v : variants) {
        TableSpec spec = everyTypeSpec(v.version, v.blockKiB, v.keyFields);
        spec.recordsPerBlock = v.perBlock;
        spec.scatterBlocks = v.scatter;
        // Only keyed variants get the secondary index. Long falls as the key rises, so the two
        // orders differ.
        if (v.keyFields)
            spec.indexes.push_back({{"Long"}, "", false, false});
        build(v.name, spec, everyTypeRows(v.rows));
    }
}

// A file that cannot be opened comes back as empty bytes, not as an exception.
Bytes readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every table under the folder, with its memo and index files beside it.
void folderSeeds(const fs::path& root)
{
    std::map<std::string, std::map<std::string, fs::path>> groups; // folder/STEM -> EXT -> file
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Files over 1 MiB are passed over one by one: without its .DB a table is dropped below,
        // while without its memo or an index it is still used.
        if (!entry.is_regular_file() || entry.file_size() > 1024 * 1024)
            continue;
        const fs::path& p = entry.path();
        groups[(p.parent_path() / upper(p.stem().string())).string()][upper(p.extension().string())] = p;
    }
    std::vector<std::pair<std::string, Bytes>> tables;
    for (const auto& [key, files] : groups) {
        if (!files.count(".DB"))
            continue;
        TableFiles table;
        // tableSeeds treats whatever is not .DB or .MB as an index, so other files sharing the
        // stem must be kept out here. The length test comes first because a file without an
        // extension has no second character to read.
        for (const auto& [ext, path] : files)
            if (ext == ".DB" || ext == ".MB" || ext == ".PX" || (ext.size() >= 3 && (ext[1] == 'X' || ext[1] == 'Y')))
                table[ext] = readFile(path);
        // Slashes become underscores because save makes only the kind's folder: sub/ORDERS is
        // saved as fixture-sub_ORDERS.
        std::string name = fs::relative(fs::path(key), root).string();
        std::replace(name.begin(), name.end(), '/', '_');
        tableSeeds("fixture-" + name, table);
        tables.emplace_back("fixture-" + name, table.at(".DB"));
    }
    // Each table replaced by the next one found, and the job table by each.
    const Bytes jobs = fuzzing::demoOrderTable().at(".DB");
    constexpr std::size_t kRoom = 60 * 1024; // under the runs' input length limit
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& [name, db] = tables[i];
        // The last table wraps round to the first, and a lone table is paired with itself.
        const Bytes& next = tables[(i + 1) % tables.size()].second;
        // The sum must stay strictly below 61440, so two files of 30 KiB each are left out.
        if (db.size() + next.size() < kRoom)
            save("swap", name, packed(db, next));
        if (jobs.size() + db.size() < kRoom)
            save("board_swap", "jobs-" + name, packed(jobs, db));
    }
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 when an exception stops the run and 0 otherwise.
// Seeds written before a failure stay on disk.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT [FOLDER]\n");
        return 2;
    }
    try {
        g_out = argv[1];
        // The two sources exclude each other: a run with FOLDER writes no filter, colour or
        // request seeds, since those come only from writerSeeds.
        if (argc == 3)
            folderSeeds(argv[2]);
        else
            writerSeeds();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    std::printf("fuzz_seeds: %d seed files in %s\n", g_written, g_out.string().c_str());
    return 0;
}
