/*
 * Exercises the filter language from text to verdict: an expression is parsed against a field
 * list, then evaluated against rows held in memory. Most tests share one job table, where jobRow()
 * turns named values into a Row, passes() returns the verdict and errorOf() returns the message of
 * a failed parse. Row does some of the checking itself, because it fails the running test when the
 * evaluator reads a cell through the wrong accessor. Field positions tie it all together: a cell's
 * index in a Row must equal the field's index in the list the text was parsed with.
 */
#include "EngineError.h"
#include "FilterExpression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using engine::EngineError;
using engine::DeclaredKind;
using engine::FilterExpression;
using engine::FilterField;

// Stands for a field without a value. As the first alternative of Value, it is also what a
// default-constructed Value holds.
struct Blank {};
// A type of its own, so that the variant keeps dates apart from plain numbers and number() called
// on a date is caught.
struct Day {
    std::int32_t number;
};
using Value = std::variant<Blank, std::string, double, bool, Day>;

// Day numbers (0001-01-01 = 1) worked out apart from the code under test.
constexpr std::int32_t k2024_03_15 = 738960;
// From 29 February to 15 March is 1 + 14 = 15 days, and 738960 - 15 = 738945, so the two constants
// agree with each other.
constexpr std::int32_t k2024_02_29 = 738945;

// A row that holds one value per field and fails the test when the evaluator reads
// a field with the wrong accessor, or reads a value from a blank field.
class Row : public engine::FilterRow {
public:
    // Cells are matched to fields by position alone; no names reach this class.
    explicit Row(std::vector<Value> cells) : cells_(std::move(cells)) {}

    // The one accessor that may be called on a blank cell. An evaluator has to ask it before
    // text(), number(), flag() or day(), which fail the test on a blank.
    bool isBlank(int field) const override { return std::holds_alternative<Blank>(cell(field)); }
    std::string text(int field) const override { return get<std::string>(field, "text"); }
    double number(int field) const override { return get<double>(field, "number"); }
    bool flag(int field) const override { return get<bool>(field, "flag"); }
    std::int32_t day(int field) const override { return get<Day>(field, "day").number; }

private:
    // at() checks the index, so a field number past the row throws std::out_of_range. A negative
    // number does so too, as the cast turns it into a huge one.
    const Value& cell(int field) const { return cells_.at(static_cast<std::size_t>(field)); }

    // Shared by the four typed accessors. T must match the stored alternative exactly: a cell
    // holding a bool is not readable as a double, although C++ would convert one to the other.
    template <typename T>
    T get(int field, const char* accessor) const
    {
        const T* value = std::get_if<T>(&cell(field));
        // The failure is recorded without throwing, and an empty T goes back, so the evaluation
        // runs on and the test can still report its other mismatches.
        if (value == nullptr) {
            ADD_FAILURE() << accessor << "(" << field << ") called on a field that is blank or of another kind";
            return T{};
        }
        return *value;
    }

    // One value per field, in the order of the field list.
    std::vector<Value> cells_;
};

// The order is part of the contract: the numbers beside the entries are the indexes that the
// fieldsUsed() test expects, so new fields belong at the end. The names include awkward ones, with
// a space, a '#' and a letter outside ASCII, and several kinds occur twice so that two fields can
// be compared with each other.
const std::vector<FilterField>& jobFields()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<FilterField> fields{
        {"Active", DeclaredKind::Logical},   // 0
        {"Invoiced", DeclaredKind::Logical}, // 1
        {"Name", DeclaredKind::Text},        // 2
        {"Notes", DeclaredKind::Memo},       // 3
        {"Qty", DeclaredKind::Number},       // 4
        {"Price", DeclaredKind::Money},      // 5
        {"DueDate", DeclaredKind::Date},     // 6
        {"Deposit", DeclaredKind::Money},    // 7
        {"Stone Type", DeclaredKind::Text},  // 8
        {"Started", DeclaredKind::Date},     // 9
        {"Cost", DeclaredKind::Number},      // 10
        {"Material", DeclaredKind::Text},    // 11
        {"Paid", DeclaredKind::Logical},     // 12
        {"Job#", DeclaredKind::AutoInc},     // 13
        {"Ärger", DeclaredKind::Logical},    // 14
    };
    return fields;
}

using Cells = std::vector<std::pair<std::string, Value>>;

// A row of the job table: the named fields set, every other field blank.
Row jobRow(const Cells& set)
{
    const auto& fields = jobFields();
    std::vector<Value> cells(fields.size(), Blank{});
    for (const auto& [name, value] : set) {
        // Names are compared exactly here, case included, unlike in a filter text. A row therefore
        // has to use the spelling of the table.
        std::size_t i = 0;
        while (i < fields.size() && fields[i].name != name)
            ++i;
        // Without this check a misspelt name would leave its field blank, and a test could pass
        // for the wrong reason.
        if (i == fields.size())
            ADD_FAILURE() << "no field " << name << " in the test table";
        else
            cells[i] = value;
    }
    return Row(std::move(cells));
}

// Parses afresh on every call. A faulty text throws out of here and fails the test, so this suits
// valid expressions only.
bool passes(const std::string& text, const Row& row)
{
    return FilterExpression::parse(text, jobFields()).matches(row);
}

// Catches EngineError alone, so any other exception type escapes and fails the test. The text
// returned after a successful parse equals none of the expected messages, which makes a missing
// error show up as a mismatch.
std::string errorOf(const std::string& text)
{
    try {
        FilterExpression::parse(text, jobFields());
    } catch (const EngineError& e) {
        return e.what();
    }
    return "(parsed without error)";
}

// The board's own filter, in the spellings a user might type, against every mix of
// true, false and blank in the two fields.
TEST(FilterExpression, BoardConditionPassesActiveUninvoicedJobsOnly)
{
    // The spellings vary letter case, square and round brackets, the order of the operands, and
    // white space including tabs and line breaks. The last one uses explicit comparisons, which
    // have to treat blanks just as the bare fields do.
    const std::vector<std::string> spellings{
        "(Active) AND NOT(Invoiced)",
        "(Active)AND NOT(Invoiced)",
        "(active) and not(invoiced)",
        "ACTIVE And Not INVOICED",
        "[Active] AND NOT [Invoiced]",
        "  (\tActive )\n AND\r\nNOT ( Invoiced )  ",
        "NOT Invoiced AND Active",
        "Active = True AND Invoiced = False",
    };
    struct Case {
        Value active;
        Value invoiced;
        bool expected;
    };
    // Three states for each of two fields give nine rows. Only an active job whose invoiced flag
    // is false or blank passes, which is two of the nine.
    const std::vector<Case> cases{
        {true, false, true},    {true, Blank{}, true},      {true, true, false},
        {false, false, false},  {false, true, false},       {false, Blank{}, false},
        {Blank{}, false, false}, {Blank{}, true, false},    {Blank{}, Blank{}, false},
    };
    for (const auto& text : spellings) {
        const FilterExpression filter = FilterExpression::parse(text, jobFields());
        // The text must come back exactly as typed, with its own case and spacing.
        EXPECT_EQ(filter.text(), text);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(text + " / case " + std::to_string(i));
            const Row row = jobRow({{"Active", cases[i].active}, {"Invoiced", cases[i].invoiced}});
            EXPECT_EQ(filter.matches(row), cases[i].expected);
        }
    }
}

// OR binds weakest, then AND, then NOT; checked against every value of three fields.
TEST(FilterExpression, PrecedenceOfOrAndNot)
{
    const std::vector<FilterField> fields{
        {"A", DeclaredKind::Logical}, {"B", DeclaredKind::Logical}, {"C", DeclaredKind::Logical}};
    using Truth = std::function<bool(bool, bool, bool)>;
    // Each truth function spells out the expected grouping with C++ operators and serves as an
    // independent reference. With A true and B and C false, "A OR B AND C" is true, while the
    // wrong grouping (A OR B) AND C would be false. Comparison binds tighter than OR: with A and B
    // false and C true, "A = B OR C" is true, while A = (B OR C) would be false.
    const std::vector<std::pair<std::string, Truth>> cases{
        {"A OR B AND C", [](bool a, bool b, bool c) { return a || (b && c); }},
        {"A AND B OR C", [](bool a, bool b, bool c) { return (a && b) || c; }},
        {"a or b and c", [](bool a, bool b, bool c) { return a || (b && c); }},
        {"(A OR B) AND C", [](bool a, bool b, bool c) { return (a || b) && c; }},
        {"NOT A AND B", [](bool a, bool b, bool) { return !a && b; }},
        {"NOT A OR B", [](bool a, bool b, bool) { return !a || b; }},
        {"NOT (A OR B)", [](bool a, bool b, bool) { return !(a || b); }},
        {"NOT(A) AND NOT(B) OR C", [](bool a, bool b, bool c) { return (!a && !b) || c; }},
        {"A OR NOT B AND C", [](bool a, bool b, bool c) { return a || (!b && c); }},
        {"A AND NOT (B OR C)", [](bool a, bool b, bool c) { return a && !(b || c); }},
        {"NOT NOT A", [](bool a, bool, bool) { return a; }},
        {"A OR B OR C", [](bool a, bool b, bool c) { return a || b || c; }},
        {"A AND B AND NOT C", [](bool a, bool b, bool c) { return a && b && !c; }},
        {"((A))", [](bool a, bool, bool) { return a; }},
        {"NOT A = B", [](bool a, bool b, bool) { return a != b; }},
        {"A = B OR C", [](bool a, bool b, bool c) { return a == b || c; }},
    };
    for (const auto& [text, truth] : cases) {
        const FilterExpression filter = FilterExpression::parse(text, fields);
        // The three low bits of the counter are the three field values, so 0 to 7 covers every
        // combination. For example, 5 is binary 101 and gives A and C true, B false.
        for (int bits = 0; bits < 8; ++bits) {
            const bool a = (bits & 1) != 0;
            const bool b = (bits & 2) != 0;
            const bool c = (bits & 4) != 0;
            SCOPED_TRACE(text + " with A=" + std::to_string(a) + " B=" + std::to_string(b) + " C=" + std::to_string(c));
            // The row is built by position, because these fields come from the local list and not
            // from jobFields().
            EXPECT_EQ(filter.matches(Row({a, b, c})), truth(a, b, c));
        }
    }
}

struct ComparisonCase {
    const char* text;
    bool expected;
};

// Evaluates every expression against the same row. The trace names the expression in a failure
// message, and EXPECT_EQ lets the remaining cases run after a mismatch.
void expectAll(const std::vector<ComparisonCase>& cases, const Row& row)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(passes(c.text, row), c.expected);
    }
}

// The values are picked to give both equal and unequal pairs: Name equals Notes, and Price equals
// Cost, though their declared kinds differ. Material holds both sorts of quote mark to test
// quoting. Ärger is the one field left blank.
Row fullJob()
{
    return jobRow({
        {"Active", true},
        {"Invoiced", false},
        {"Paid", false},
        {"Name", std::string("Granite Heart")},
        {"Notes", std::string("Granite Heart")},
        {"Stone Type", std::string("Slate")},
        {"Material", std::string("O'Brien \"Rock\"")},
        {"Qty", 12.0},
        {"Job#", 7.0},
        {"Price", 249.5},
        {"Cost", 249.5},
        {"Deposit", 50.0},
        {"DueDate", Day{k2024_03_15}},
        {"Started", Day{k2024_02_29}},
    });
}

// Either quote mark may enclose a literal, and doubling that mark inside puts one of it in the
// text, so 'O''Brien' stands for O'Brien. The other mark needs no doubling. A literal may also
// stand on the left, and the operator is still read from left to right: 'Zeta' > Name holds
// because Z sorts after G.
TEST(FilterExpression, ComparesTextByteWiseAndCaseSensitively)
{
    expectAll(
        {
            {"Name = 'Granite Heart'", true},
            {"Name = \"Granite Heart\"", true},
            {"Name = 'granite heart'", false},
            {"Name <> 'granite heart'", true},
            {"Name < 'granite'", true},       // 'G' sorts before 'g'
            {"Name > 'Granite'", true},       // a prefix sorts first
            {"Name >= 'Granite Heart'", true},
            {"Name <= 'Granite Heart'", true},
            {"Name < 'Granite Heart'", false},
            {"Name < 'Élan'", true},          // UTF-8 bytes of É sort after ASCII
            {"Name > 'Zeta'", false},
            {"Name > ''", true},
            {"'Granite Heart' = Name", true},
            {"'Zeta' > Name", true},
            {"'Abbey' > Name", false},
            {"'Abbey' <= Name", true},
            {"[Stone Type] = 'Slate'", true},
            {"Material = 'O''Brien \"Rock\"'", true},
            {"Material = \"O'Brien \"\"Rock\"\"\"", true},
            {"Notes = 'Granite Heart'", true}, // memo
            {"Notes = Name", true},
            {"Name <> [Stone Type]", true},
            {"Name > [Stone Type]", false},
            {"[Stone Type] >= Name", true},
        },
        fullJob());
}

// Number, money and auto-increment fields compare freely with one another, by value and not as
// text: [Job#] < Qty is 7 < 12 and true, while the text "7" would sort after "12". Literals may
// carry a sign or begin with a decimal point, and a quoted number is accepted against a numeric
// field.
TEST(FilterExpression, ComparesNumbers)
{
    expectAll(
        {
            {"Qty = 12", true},
            {"Qty = 12.0", true},
            {"Qty=12", true},
            {"Qty <> 12", false},
            {"Qty < 13", true},
            {"Qty > 12", false},
            {"Qty >= 12", true},
            {"Qty <= 11.5", false},
            {"Qty > -3", true},
            {"Qty>+11", true},
            {"Qty < -3", false},
            {"Price = 249.5", true},
            {"Price < 249.51", true},
            {"Price > .5", true},
            {"Price = '249.5'", true},
            {"Price > '-1'", true},
            {"12 = Qty", true},
            {"13 > Qty", true},
            {"13 < Qty", false},
            {"12 <= Qty", true},
            {"Price = Cost", true},
            {"Qty < Price", true},
            {"Price <= Qty", false},
            {"Job# = 7", true},
            {"[Job#] < Qty", true},
            {"Deposit = 50", true},
            {"Deposit < Job#", false},
        },
        fullJob());
}

// The row holds day numbers while the filter holds quoted dates, so the literals have to be
// converted before comparing. The first and last cases of the range, 0001-01-01 and 9999-12-31,
// must both be accepted. The empty literal means blank, and any date that is set sorts above it.
TEST(FilterExpression, ComparesDatesWrittenAsIsoStrings)
{
    expectAll(
        {
            {"DueDate = '2024-03-15'", true},
            {"DueDate = \"2024-03-15\"", true},
            {"DueDate <> '2024-03-15'", false},
            {"DueDate > '2024-03-14'", true},
            {"DueDate < '2024-03-16'", true},
            {"DueDate >= '2024-03-16'", false},
            {"DueDate <= '2023-03-15'", false},
            {"DueDate > '0001-01-01'", true},
            {"DueDate < '9999-12-31'", true},
            {"'2024-03-15' = DueDate", true},
            {"'2024-03-20' > DueDate", true},
            {"Started = '2024-02-29'", true},
            {"Started = '2024-03-01'", false},
            {"Started < DueDate", true},
            {"DueDate <> Started", true},
            {"DueDate > ''", true},
        },
        fullJob());
}

// True and False are literals in any letter case. Two logical fields can be compared directly, and
// Active > Invoiced holds because true orders after false. The last three cases mix comparisons
// with AND, OR and NOT: with Qty 12 and Price 249.5, "Qty > 20 OR Price < 300" passes on its
// second half.
TEST(FilterExpression, ComparesLogicals)
{
    expectAll(
        {
            {"Active = True", true},
            {"Active = true", true},
            {"Active = FALSE", false},
            {"Invoiced = False", true},
            {"Invoiced <> false", false},
            {"TRUE = Active", true},
            {"Invoiced < True", true}, // false orders before true
            {"Active > Invoiced", true},
            {"Active = Invoiced", false},
            {"Invoiced = Paid", true},
            {"Qty > 10 AND Name = 'Granite Heart' AND NOT Invoiced", true},
            {"Qty > 20 OR Price < 300", true},
            {"Qty > 20 OR NOT Active", false},
        },
        fullJob());
}

// Blank values equal blanks and the empty literal, and sort below every value; a
// blank logical is false.
TEST(FilterExpression, BlankValuesInComparisons)
{
    // Blank is not zero: on this row Qty = 0 fails, and Qty < -1000 passes because a blank sorts
    // below even negative numbers. Two blanks are equal, whichever fields of matching kinds they
    // come from.
    const Row allBlank = jobRow({});
    expectAll(
        {
            {"Name = ''", true},
            {"Name = \"\"", true},
            {"Name <> ''", false},
            {"Name < 'a'", true},
            {"Name > ''", false},
            {"Name = 'a'", false},
            {"Notes = ''", true},
            {"Qty = ''", true},
            {"Qty <> ''", false},
            {"Qty = 0", false},
            {"Qty < 0", true},
            {"Qty < -1000", true},
            {"Qty >= -1000", false},
            {"0 > Qty", true},
            {"Price = ''", true},
            {"DueDate = ''", true},
            {"DueDate = '2024-03-15'", false},
            {"DueDate < '0001-01-01'", true},
            {"Qty = Price", true},
            {"Qty <= Price", true},
            {"Started = DueDate", true},
            {"Name = Material", true},
            {"Active = False", true},
            {"Active = True", false},
            {"Active = Invoiced", true},
            {"Active", false},
            {"NOT Active", true},
        },
        allBlank);

    // Sets a few fields so that each field-to-field comparison has a blank on one side only. Qty <
    // Price sets a blank against 5, and must give the same answer when written the other way round
    // as Price > Qty.
    const Row someBlank = jobRow({{"Price", 5.0}, {"Started", Day{k2024_02_29}}, {"Name", std::string("A")}});
    expectAll(
        {
            {"Qty < Price", true},
            {"Price > Qty", true},
            {"Qty = Price", false},
            {"Price <> ''", true},
            {"Price = ''", false},
            {"DueDate < Started", true},
            {"Started > DueDate", true},
            {"Started = ''", false},
            {"Material < Name", true},
            {"Name = ''", false},
        },
        someBlank);
}

// Where a text could be faulted in more than one way, these cases fix which message wins. "Active
// Nonsense" reports leftover text and not an unknown field, because the condition was already
// complete after Active.
TEST(FilterExpression, ErrorTexts)
{
    // Covers conditions that cannot be given a meaning: a bare field that is not logical, two
    // literals with no field between them, sides of different kinds, literals that do not convert,
    // and quotes or square brackets left open. A logical field has no empty literal, so "Active =
    // ''" belongs here, although "Name = ''" is valid.
    const std::string formed = "Incorrectly formed filter expression";
    // Reported when a condition is complete but the next token cannot follow it. A missing closing
    // bracket counts as this too: "(Active" ends where ')' was due.
    const std::string terminated = "Filter expression incorrectly terminated";
    // Each pair holds a filter text and the whole message, compared word for word. Names are
    // quoted as typed, so COLOUR stays in capitals. Job is not found although Job# exists, so a
    // partial name never matches. Where an operand is missing, the message names the token found
    // in its place, with keywords in capitals: "Active and or Invoiced" reports OR.
    const std::vector<std::pair<std::string, std::string>> cases{
        // Names the table does not have, quoted as written.
        {"Activ", "Field 'Activ' not found"},
        {"(Active) AND NOT(Invoicd)", "Field 'Invoicd' not found"},
        {"[Stone  Type] = 'Slate'", "Field 'Stone  Type' not found"},
        {"Qty > 3 OR Colour = 'red'", "Field 'Colour' not found"},
        {"'red' = COLOUR", "Field 'COLOUR' not found"},
        {"ärger", "Field 'ärger' not found"}, // only ASCII letters fold
        {"Active AND Paid AND Job", "Field 'Job' not found"},

        // Not a condition, or sides that cannot be compared.
        {"Name", formed},
        {"Qty", formed},
        {"Notes", formed},
        {"Deposit", formed},
        {"Job#", formed},
        {"True", formed},
        {"'Active'", formed},
        {"12", formed},
        {"NOT Qty", formed},
        {"Active AND DueDate", formed},
        {"(Name)", formed},
        {"Name = 12", formed},
        {"Name = True", formed},
        {"Qty = 'twelve'", formed},
        {"Qty = '12 '", formed},
        {"Qty = True", formed},
        {"Active = 1", formed},
        {"Active = ''", formed},
        {"Active = 'True'", formed},
        {"DueDate = 738960", formed},
        {"DueDate = '2024-02-30'", formed},
        {"DueDate = '2023-02-29'", formed},
        {"DueDate = '2024-13-01'", formed},
        {"DueDate = '0000-01-01'", formed},
        {"DueDate = '15/03/2024'", formed},
        {"DueDate = '2024-3-15'", formed},
        {"Name = Qty", formed},
        {"Active = Qty", formed},
        {"DueDate = Price", formed},
        {"Name = DueDate", formed},
        {"Deposit = 'fifty'", formed},
        {"Deposit = Notes", formed},
        {"Job# = DueDate", formed},
        {"1 = 1", formed},
        {"'a' = 'a'", formed},
        {"Name = 'unterminated", formed},
        {"Name = \"unterminated'", formed},
        {"[Stone Type = 'Slate'", formed},
        {"[] = 'x'", formed},

        // Text left over after a complete condition.
        {"Active Invoiced", terminated},
        {"Active)", terminated},
        {"(Active) AND NOT(Invoiced))", terminated},
        {"(Active", terminated},
        {"((Active) AND Paid", terminated},
        {"(Active Invoiced)", terminated},
        {"Active = True False", terminated},
        {"Qty = 5 = 6", terminated},
        {"Active (Invoiced)", terminated},
        {"Qty > 5 & Active", terminated},
        {"Active Nonsense", terminated},

        // A missing operand.
        {"", "Expression expected but end of expression found"},
        {"   ", "Expression expected but end of expression found"},
        {"\t\r\n", "Expression expected but end of expression found"},
        {"Active AND", "Expression expected but end of expression found"},
        {"Active or ", "Expression expected but end of expression found"},
        {"NOT", "Expression expected but end of expression found"},
        {"Qty >", "Expression expected but end of expression found"},
        {"(", "Expression expected but end of expression found"},
        {"AND Active", "Expression expected but AND found"},
        {"Active and or Invoiced", "Expression expected but OR found"},
        {"not and Active", "Expression expected but AND found"},
        {"Active AND )", "Expression expected but ) found"},
        {"()", "Expression expected but ) found"},
        {"(Active) AND NOT()", "Expression expected but ) found"},
        {"> 5", "Expression expected but > found"},
        {"Qty = <> 5", "Expression expected but <> found"},
        {"Qty >= (5)", "Expression expected but ( found"},
        {"Qty = NOT Active", "Expression expected but NOT found"},
        {"Active AND & Invoiced", "Expression expected but & found"},
    };
    // No row is involved, so every one of these faults has to be found while parsing and not put
    // off until a record is tested.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE("filter: " + text);
        EXPECT_EQ(errorOf(text), message);
    }
}

// The result follows the order of the table, not of the text, and lists a field once however often
// it occurs. In "Qty > 3 OR active OR qty < 1", Qty is field 4 and is named twice while Active is
// field 0, which gives {0, 4}.
TEST(FilterExpression, FieldsUsedAreDistinctIndexesInOrder)
{
    const std::vector<std::pair<std::string, std::vector<int>>> cases{
        {"(Active) AND NOT(Invoiced)", {0, 1}},
        {"NOT invoiced AND ACTIVE", {0, 1}},
        {"Qty > 3 OR active OR qty < 1", {0, 4}},
        {"'2024-01-01' < DueDate", {6}},
        {"Price = Cost AND [Stone Type] = Material", {5, 8, 10, 11}},
        {"Job# = 7", {13}},
    };
    for (const auto& [text, used] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FilterExpression::parse(text, jobFields()).fieldsUsed(), used);
    }
}

TEST(FilterExpression, FieldNamesMatchTheFirstFieldOfThatName)
{
    // Flag and FLAG differ only in case, so "flag" fits both. The second is a text field, which
    // could not stand alone as a condition, so choosing it would make the parse fail.
    const std::vector<FilterField> fields{
        {"Flag", DeclaredKind::Logical}, {"FLAG", DeclaredKind::Text}, {"Other", DeclaredKind::Logical}};
    const FilterExpression filter = FilterExpression::parse("flag", fields);
    EXPECT_EQ(filter.fieldsUsed(), std::vector<int>{0});
    EXPECT_TRUE(filter.matches(Row({true, Blank{}, Blank{}})));
    // Cell 1 holds text, so an evaluator that read the flag from the second field would trip the
    // check in Row.
    EXPECT_FALSE(filter.matches(Row({false, std::string("x"), Blank{}})));
}

// Long runs of AND or OR, as a generated filter might hold, neither nest nor
// overflow the stack; brackets and NOT may nest 200 deep and no deeper.
TEST(FilterExpression, LongRunsAndDeepNesting)
{
    std::string allActive = "Active";
    std::string anyPaid = "Invoiced";
    // The loop gives 50,000 operators in each text. A parser or evaluator that went one call
    // deeper per operator would risk running out of stack here.
    for (int i = 0; i < 50000; ++i) {
        allActive += " AND Active";
        anyPaid += " OR Invoiced";
    }
    // Paid comes last, after operands that are all blank and so false. The result therefore
    // depends on the evaluation reaching the very end of the run.
    anyPaid += " OR Paid";
    const FilterExpression all = FilterExpression::parse(allActive, jobFields());
    EXPECT_TRUE(all.matches(jobRow({{"Active", true}})));
    EXPECT_FALSE(all.matches(jobRow({{"Active", false}})));
    const FilterExpression any = FilterExpression::parse(anyPaid, jobFields());
    EXPECT_TRUE(any.matches(jobRow({{"Paid", true}})));
    EXPECT_FALSE(any.matches(jobRow({{"Paid", false}})));

    // A depth of 2 gives "((Active))".
    auto bracketed = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '(') + "Active" + std::string(static_cast<std::size_t>(depth), ')');
    };
    // A depth of 2 gives "NOT NOT Active".
    auto negated = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "NOT ";
        return text + "Active";
    };
    EXPECT_TRUE(passes(bracketed(200), jobRow({{"Active", true}})));
    // An even number of negations cancels out, so false stays false at 200, while the odd 199
    // turns it into true. Checking both shows that each level is really applied.
    EXPECT_FALSE(passes(negated(200), jobRow({{"Active", false}})));
    EXPECT_TRUE(passes(negated(199), jobRow({{"Active", false}})));
    EXPECT_EQ(errorOf(bracketed(201)), "Incorrectly formed filter expression");
    EXPECT_EQ(errorOf(negated(201)), "Incorrectly formed filter expression");
    // Brackets and NOT share a single limit: one NOT around 200 brackets makes 201 levels and is
    // refused, although each part would be accepted by itself.
    EXPECT_EQ(errorOf("NOT " + bracketed(200)), "Incorrectly formed filter expression");
}

} // namespace
