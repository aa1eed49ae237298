#pragma once

// A table's filter: a condition in text, such as "(Active) AND NOT(Invoiced)", parsed
// once against the table's fields and then tested against each row.
//
// The language:
//   condition  := and-term { OR and-term }
//   and-term   := not-term { AND not-term }
//   not-term   := NOT not-term | primary
//   primary    := '(' condition ')' | operand [ comparison operand ]
//   comparison := '=' | '<>' | '<' | '>' | '<=' | '>='
//   operand    := name | '[' name with blanks ']' | 'string' | "string" | number
//               | TRUE | FALSE
// Keywords are matched without regard to letter case, and so are field names (ASCII
// letters only). A field standing alone as a primary must be a logical field and
// means "the field is not false". A comparison sets a field against a literal (either
// way round) or against another field whose kind is on the same line:
//   text and memo fields  against strings; byte order of the UTF-8 text, so case counts
//   auto-increment, number and money fields
//                         against numbers, or strings holding a number
//   date fields           against 'YYYY-MM-DD' strings
//   logical fields        against TRUE/FALSE; false orders before true
// Any other pairing, a literal standing alone, and a field of another kind standing
// alone are "Incorrectly formed filter expression".
//
// Blank values:
//   - A blank logical field counts as false, both standing alone and in comparisons,
//     so a blank Invoiced passes NOT(Invoiced) and a blank Active fails (Active).
//   - In any other comparison a blank is equal to a blank and to the empty literal
//     ('' or ""), and less than every value that is not blank. For a date or number
//     field the empty literal is the way to ask for blanks (DueDate = ''). For a text
//     field a blank and the empty string are the same thing.
//
// Errors are raised by parse(), as EngineError, with exactly these messages:
//   "Field '<name>' not found"                   the name as written is not a field
//   "Incorrectly formed filter expression"       not a condition (see above); also an
//                                                unterminated quote or bracket
//   "Filter expression incorrectly terminated"   text left after a complete condition,
//                                                or a '(' that is never closed
//   "Expression expected but <token> found"      an operand is missing; <token> is the
//                                                token as written, a keyword in capitals,
//                                                or "end of expression" when the text ran
//                                                out (this includes an empty filter)
// Nesting of brackets and NOT is limited to a depth of 200; deeper text is
// "Incorrectly formed filter expression".

#include "DeclaredKind.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FilterField {
    std::string name;
    DeclaredKind kind = DeclaredKind::Text;
};

// What the evaluator reads from a row. Only the accessor that matches the field's
// kind is called (text for Text/Memo, number for AutoInc/Number/Money, day for Date,
// flag for Logical), and never for a field that isBlank() reported blank.
class FilterRow {
public:
    virtual ~FilterRow() = default;
    virtual bool isBlank(int field) const = 0;
    virtual std::string text(int field) const = 0;
    virtual double number(int field) const = 0;
    virtual bool flag(int field) const = 0;
    virtual std::int32_t day(int field) const = 0; // date as day number, 0001-01-01 = 1
};

namespace filter {
class Parser;
}

class FilterExpression {
public:
    // Parses `text` against the table's fields; throws EngineError.
    static FilterExpression parse(std::string_view text, const std::vector<FilterField>& fields);

    // Whether the row passes. Allocates nothing except for text comparisons, which
    // take the row's text as a string.
    bool matches(const FilterRow& row) const;

    const std::string& text() const { return text_; }

    // The fields the condition reads, as indexes into the parse() field list,
    // ascending, each once.
    std::vector<int> fieldsUsed() const { return fieldsUsed_; }

private:
    friend class filter::Parser;

    enum class NodeKind : std::uint8_t { Any, All, Not, IsTrue, Compare };
    enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge };
    enum class Domain : std::uint8_t { Text, Number, Date, Logical };

    struct Node {
        NodeKind kind = NodeKind::IsTrue;
        Op op = Op::Eq;
        Domain domain = Domain::Logical;
        int field = -1;      // IsTrue, Compare: the (left-hand) field
        int otherField = -1; // Compare: the right-hand field, or -1 for the literal below
        bool literalBlank = false;
        bool flag = false;
        std::int32_t day = 0;
        double number = 0;
        std::string text;
        int first = 0; // Any, All: children_[first, first + count); Not: the operand node
        int count = 0;
    };

    FilterExpression() = default;
    bool evaluate(int node, const FilterRow& row) const;
    static int order(const Node& node, const FilterRow& row);

    std::string text_;
    std::vector<Node> nodes_;
    std::vector<int> children_;
    std::vector<int> fieldsUsed_;
    int root_ = 0;
};

} // namespace engine
