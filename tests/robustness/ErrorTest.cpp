// Errors name the file and say what is wrong with it, with the kind a caller
// decides on: missing, unreadable, not a table, a level we do not read,
// truncated, password-protected.

#include "TableSupport.h"

#include "ByteOrder.h"

#include <cstdint>
#include <functional>
#include <random>

namespace robustness {
namespace {

using paradox::ErrorKind;
using Bytes = std::vector<std::uint8_t>;

Bytes jobsDb(std::uint8_t fileVersion = 12)
{
    TableSpec spec = jobSpec(3);
    spec.fileVersion = fileVersion;
    return paradox::writer::buildTable(spec, jobRows(9)).at(".DB");
}

Bytes randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(generator());
    return out;
}

Bytes textFile()
{
    std::string s;
    for (int i = 0; i < 200; ++i)
        s += "Job " + std::to_string(i) + ";Due 2024-01-15;Qty 3\r\n";
    return {s.begin(), s.end()};
}

struct BadFile {
    const char* name;
    std::function<Bytes()> bytes;
    ErrorKind kind;
    const char* says;
};

const BadFile kBadFiles[] = {
    {"Empty", [] { return Bytes{}; }, ErrorKind::NotParadox, "empty"},
    {"AFewBytes", [] { return Bytes{0x3F, 0x00, 0x00}; }, ErrorKind::NotParadox, "not a Paradox table"},
    {"RandomBytes", [] { return randomBytes(8192, 7); }, ErrorKind::NotParadox, "not a Paradox table"},
    {"OtherRandomBytes", [] { return randomBytes(300, 8); }, ErrorKind::NotParadox, "not a Paradox table"},
    {"Text", textFile, ErrorKind::NotParadox, "not a Paradox table"},
    {"VersionBelowRange",
     [] {
         auto db = jobsDb();
         db[0x39] = 2;
         return db;
     },
     ErrorKind::UnsupportedVersion, "version byte 2"},
    {"VersionAboveRange",
     [] {
         auto db = jobsDb();
         db[0x39] = 16;
         return db;
     },
     ErrorKind::UnsupportedVersion, "version byte 16"},
    {"EndsInsideTheFixedHeader",
     [] {
         auto db = jobsDb();
         db.resize(0x40);
         return db;
     },
     ErrorKind::Truncated, "truncated"},
    {"EndsInsideTheFieldNames",
     [] {
         auto db = jobsDb();
         db.resize(0x200);
         return db;
     },
     ErrorKind::Truncated, "truncated"},
    {"EndsInsideTheData",
     [] {
         auto db = jobsDb();
         db.resize(blockStart(db, 2) + 100);
         return db;
     },
     ErrorKind::Truncated, "truncated: the file ends inside block 2"},
    // A level 4+ header holds its extension (key, code page) up to 0x78:
    // one that says it ends before is refused before those bytes are read.
    {"Level7HeaderEndingBeforeItsExtension",
     [] {
         auto db = jobsDb(12);
         paradox::putLe16(db, 0x02, 0x60);
         db.resize(0x60);
         return db;
     },
     ErrorKind::Corrupt, "header cut short: 96 bytes, where a level 7 header needs at least 120"},
    {"Level4HeaderEndingBeforeItsCodePage",
     [] {
         auto db = jobsDb(9);
         paradox::putLe16(db, 0x02, 0x6B);
         db.resize(0x6B);
         return db;
     },
     ErrorKind::Corrupt, "header cut short: 107 bytes, where a level 4 header needs at least 120"},
    {"EncryptedLevel7",
     [] {
         auto db = jobsDb(12);
         paradox::putLe32(db, 0x5C, 0x0A25E09Au);
         return db;
     },
     ErrorKind::PasswordProtected, "password-protected"},
    {"EncryptedLevel4",
     [] {
         auto db = jobsDb(9);
         paradox::putLe32(db, 0x5C, 0x0A25E09Au);
         return db;
     },
     ErrorKind::PasswordProtected, "password-protected"},
    {"EncryptedLevel35",
     [] {
         auto db = jobsDb(4);
         paradox::putLe32(db, 0x25, 0x0A25E09Au);
         return db;
     },
     ErrorKind::PasswordProtected, "password-protected"},
    // The field info array follows the fixed header: a type byte and a size
    // byte per field. The third field is a short, which is 2 bytes and no other.
    {"FixedSizeFieldDeclaredWider",
     [] {
         auto db = jobsDb(12);
         db[0x78 + 2 * 2 + 1] = 4;
         return db;
     },
     ErrorKind::Corrupt, "field 3 has an impossible size 4"},
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, OpenNamesTheFileAndTheFault)
{
    const BadFile& c = GetParam();
    LiveFolder live;
    live.folder.files[kTable] = c.bytes();
    const auto error = errorFrom([&] { live.open(2); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), c.kind) << error->what();
    EXPECT_EQ(error->file(), kTable);
    EXPECT_EQ(std::string(error->what()).rfind(kTable + ": ", 0), 0u) << error->what();
    EXPECT_TRUE(contains(error->what(), c.says)) << error->what();
}

INSTANTIATE_TEST_SUITE_P(Robustness, BadFiles, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

// Control values are read only inside the bytes a file gave: a read past
// their end is an error naming the file, never a read of other memory.
TEST(Errors, ControlReadsPastTheEndNameTheFile)
{
    const std::string file = "/data/T.DB";
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    const paradox::ControlBytes c(std::span<const std::uint8_t>(bytes), file, "block 7");
    EXPECT_EQ(c.u16(4), 0x0605);
    EXPECT_EQ(c.u32(2), 0x06050403u);
    EXPECT_EQ(c.sub(5, 1)[0], 0x06);
    EXPECT_EQ(c.sub(6, 0).size(), 0u);

    const std::pair<const char*, std::function<void()>> pastTheEnd[] = {
        {"u8 at 6", [&] { (void)c.u8(6); }},
        {"u16 at 5", [&] { (void)c.u16(5); }},
        {"s16 at 5", [&] { (void)c.s16(5); }},
        {"u32 at 3", [&] { (void)c.u32(3); }},
        {"sub 3 at 4", [&] { (void)c.sub(4, 3); }},
        {"u16 at the largest offset", [&] { (void)c.u16(SIZE_MAX); }},
    };
    for (const auto& [what, read] : pastTheEnd) {
        SCOPED_TRACE(what);
        const auto error = errorFrom(read);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Corrupt);
        EXPECT_EQ(error->file(), file);
        EXPECT_TRUE(contains(error->what(), "block 7 ends before the")) << error->what();
    }
}

// A table that reads fine at the same level once the key is cleared: the
// key alone made it fail.
TEST(Errors, LevelsReadWithoutAKey)
{
    for (const std::uint8_t version : {std::uint8_t{4}, std::uint8_t{9}, std::uint8_t{12}}) {
        SCOPED_TRACE("version byte " + std::to_string(version));
        LiveFolder live;
        live.folder.files[kTable] = jobsDb(version);
        EXPECT_EQ(live.open()->recordCount(), 9u);
    }
}

// Reading again cannot help a missing, unreadable or encrypted file: one
// open, no pause.
TEST(Errors, FaultsThatStayAreNotRetried)
{
    struct Case {
        const char* what;
        std::function<void(LiveFolder&)> setUp;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"missing", [](LiveFolder&) {}, ErrorKind::Missing},
        {"unreadable",
         [](LiveFolder& live) {
             live.folder.files[kTable] = jobsDb();
             live.folder.unreadable = {kTable};
         },
         ErrorKind::Unreadable},
        {"encrypted",
         [](LiveFolder& live) {
             live.folder.files[kTable] = jobsDb();
             paradox::putLe32(live.db(), 0x5C, 1);
         },
         ErrorKind::PasswordProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveFolder live;
        c.setUp(live);
        const auto error = errorFrom([&] { live.open(4); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->file(), kTable);
        EXPECT_TRUE(contains(error->what(), kTable)) << error->what();
        EXPECT_EQ(live.folder.opens, 1);
        EXPECT_TRUE(live.sleeps.empty());
    }
}

TEST(Errors, MemoFileFaultsNameTheMemoFile)
{
    LiveFolder live;
    live.put(paradox::writer::buildTable(jobSpec(), jobRows(4)));
    const auto table = live.open();
    live.folder.unreadable = {kMemo};
    const auto unreadable = errorFrom([&] { table->value(3, 6); });
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), ErrorKind::Unreadable);
    EXPECT_EQ(unreadable->file(), kMemoInMessages);

    live.folder.unreadable.clear();
    live.folder.files.erase(kMemo);
    const auto missing = errorFrom([&] { table->value(3, 6); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), ErrorKind::Missing);
    EXPECT_EQ(missing->file(), kMemoInMessages);
    // Values that need no memo file still read.
    EXPECT_EQ(table->value(2, 6), text("Note 3"));
}

} // namespace
} // namespace robustness
