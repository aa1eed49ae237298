/*
 * Parses a filter by recursive descent and writes the nodes straight into the FilterExpression it
 * is given. Each grammar level calls the next tighter one, from OR through AND and NOT down to a
 * bracket, a lone logical field or a comparison, and returns the index of the node it built.
 * Operands are checked against the declared kinds while parsing, and literals are converted then,
 * so the evaluator meets only comparisons whose sides agree. The first error throws and ends the
 * parse.
 */
#include "FilterParser.h"

#include "EngineError.h"
#include "FilterLexer.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace engine {
namespace filter {
namespace {

// Brackets and NOT recurse, so this bounds the call stack: level 200 is accepted and level 201 is
// refused.
constexpr int kMaxDepth = 200;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded; other bytes of a UTF-8 name must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole of `text` as a number in the language's syntax: [+|-] digits [. digits]
// or [+|-] . digits.
std::optional<double> numberFrom(std::string_view text)
{
    // std::from_chars takes a leading minus but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::string_view magnitude = (!text.empty() && text.front() == '-') ? text.substr(1) : text;
    std::size_t digits = 0;
    std::size_t points = 0;
    // The characters are checked by hand because std::from_chars would also accept exponents,
    // 'inf' and 'nan', which the filter language does not have.
    for (const char c : magnitude) {
        if (isDigit(c))
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Well-formed digits can still be too large for a double; that is reported as no number too.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    // The month is used as an index, so it must already be known to lie in 1 to 12.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Day number of a proleptic Gregorian date, 0001-01-01 being day 1.
std::int32_t dayNumber(int year, int month, int day)
{
    // Count from 1 March so that the leap day is the last of its year.
    const int y = month <= 2 ? year - 1 : year;
    // The Gregorian calendar repeats after 400 years, which are 146097 days, so whole eras are
    // counted apart from the rest.
    const int era = y / 400; // y >= 0 here
    const int yearOfEra = y - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
    // April, 308 / 5 = 61 for May. For 0001-01-01 the shifted month is 10 in year 0, giving 306 +
    // 1 - 1 = 306, and 306 - 305 is day 1.
    const int dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Days from 0000-03-01, less the 306 days from there to 0001-01-01, plus one.
    return era * 146097 + dayOfEra - 305;
}

// 'YYYY-MM-DD', a real calendar date from year 1 to 9999.
std::optional<std::int32_t> dateFrom(std::string_view text)
{
    // The length test comes first, so the fixed positions read below lie within the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto digitsAt = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!isDigit(text[i]))
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = digitsAt(0, 4);
    const auto month = digitsAt(5, 2);
    const auto day = digitsAt(8, 2);
    // The tests run left to right: the month's range is settled before daysInMonth() uses it.
    // '2023-02-29' fails here because that February has 28 days.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1
        || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return dayNumber(*year, *month, *day);
}

} // namespace

// Recursive descent over the lexer's tokens, building the expression's nodes as it
// goes. The current token is always `token_`.
class Parser {
public:
    Parser(std::string_view text, const std::vector<FilterField>& fields, FilterExpression& out)
        : lexer_(text), fields_(fields), out_(out)
    {
        // The first token is read at once, so the parse functions can start by looking at token_.
        // Text that opens with an unterminated quote therefore throws from the constructor.
        advance();
    }

    int parseWhole()
    {
        const int root = parseCondition();
        // A complete condition may be followed by nothing else; '(Active))' stops at the second
        // ')'.
        if (token_.kind != TokenKind::End)
            throw EngineError(kIncorrectlyTerminated);
        return root;
    }

private:
    using Node = FilterExpression::Node;
    using NodeKind = FilterExpression::NodeKind;
    using Op = FilterExpression::Op;
    using Domain = FilterExpression::Domain;

    struct Operand {
        int field = -1; // -1: a literal, held in `literal`
        Token literal;
    };

    void advance() { token_ = lexer_.next(); }

    // Nodes are handed round by index because push_back may move the whole vector, which would
    // leave pointers dangling.
    int add(Node node)
    {
        out_.nodes_.push_back(std::move(node));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    // One node for a run of ORs or ANDs, so a long run costs no depth.
    int addGroup(NodeKind kind, const std::vector<int>& terms)
    {
        // A single term needs no group and keeps its own node, so a plain comparison passes up
        // through both levels unchanged.
        if (terms.size() == 1)
            return terms.front();
        Node node;
        node.kind = kind;
        // The terms are gathered in a local list and appended together here. Inner groups have
        // stored their own children by then, so this group's run stays unbroken, as first and
        // count require.
        node.first = static_cast<int>(out_.children_.size());
        node.count = static_cast<int>(terms.size());
        out_.children_.insert(out_.children_.end(), terms.begin(), terms.end());
        return add(std::move(node));
    }

    int parseCondition()
    {
        // AND terms are completed before an OR is looked for, so A OR B AND C becomes Any(A,
        // All(B, C)).
        std::vector<int> terms{parseAndTerm()};
        while (token_.kind == TokenKind::Or) {
            advance();
            terms.push_back(parseAndTerm());
        }
        return addGroup(NodeKind::Any, terms);
    }

    int parseAndTerm()
    {
        std::vector<int> terms{parseNotTerm()};
        while (token_.kind == TokenKind::And) {
            advance();
            terms.push_back(parseNotTerm());
        }
        return addGroup(NodeKind::All, terms);
    }

    int parseNotTerm()
    {
        if (token_.kind != TokenKind::Not)
            return parsePrimary();
        advance();
        // The level is counted before recursing and given back after. A throw skips the decrement,
        // which does no harm as the parse ends there.
        enter();
        Node node;
        node.kind = NodeKind::Not;
        // NOT takes just the next not-term: NOT A AND B is All(Not(A), B), while NOT Qty = 1
        // negates the whole comparison.
        node.first = parseNotTerm();
        --depth_;
        return add(std::move(node));
    }

    int parsePrimary()
    {
        if (token_.kind == TokenKind::LParen) {
            advance();
            enter();
            const int inner = parseCondition();
            if (token_.kind != TokenKind::RParen)
                throw EngineError(kIncorrectlyTerminated);
            advance();
            --depth_;
            // Brackets leave no node of their own, since the shape of the tree already holds the
            // grouping.
            return inner;
        }

        Operand left = parseOperand();
        if (isComparison(token_.kind)) {
            const Op op = opOf(token_.kind);
            advance();
            Operand right = parseOperand();
            return addComparison(std::move(left), op, std::move(right));
        }
        // Standing alone, a literal such as TRUE or a field that is not logical has no truth value
        // to test.
        if (left.field < 0 || fields_[static_cast<std::size_t>(left.field)].kind != DeclaredKind::Logical)
            throw EngineError(kIncorrectlyFormed);
        Node node;
        node.kind = NodeKind::IsTrue;
        node.field = left.field;
        return add(std::move(node));
    }

    Operand parseOperand()
    {
        Operand operand;
        switch (token_.kind) {
        case TokenKind::Name: operand.field = fieldNamed(token_.value); break;
        case TokenKind::String:
        case TokenKind::Number:
        case TokenKind::True:
        // The token is copied out because advance() overwrites token_.
        case TokenKind::False: operand.literal = token_; break;
        default: throw EngineError(expressionExpected(token_));
        }
        advance();
        return operand;
    }

    int fieldNamed(const std::string& name)
    {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (sameName(fields_[i].name, name)) {
                const int index = static_cast<int>(i);
                // Recorded on each mention, repeats included; FilterExpression::parse() sorts the
                // list and drops the repeats. If two field names differ only in case, the first
                // one declared is taken.
                out_.fieldsUsed_.push_back(index);
                return index;
            }
        }
        throw EngineError(fieldNotFound(name));
    }

    void enter()
    {
        if (++depth_ > kMaxDepth)
            throw EngineError(kIncorrectlyFormed);
    }

    static Op opOf(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::Ne: return Op::Ne;
        case TokenKind::Lt: return Op::Lt;
        case TokenKind::Gt: return Op::Gt;
        case TokenKind::Le: return Op::Le;
        case TokenKind::Ge: return Op::Ge;
        default: return Op::Eq;
        }
    }

    // The operator that says the same thing with its sides swapped.
    static Op mirrored(Op op)
    {
        // 5 < Qty means Qty > 5, so the direction turns while equality stays with its operator.
        // This is not negation: < becomes >, not >=.
        switch (op) {
        case Op::Lt: return Op::Gt;
        case Op::Gt: return Op::Lt;
        case Op::Le: return Op::Ge;
        case Op::Ge: return Op::Le;
        default: return op;
        }
    }

    static Domain domainOf(DeclaredKind kind)
    {
        switch (kind) {
        case DeclaredKind::Text:
        case DeclaredKind::Memo: return Domain::Text;
        case DeclaredKind::AutoInc:
        case DeclaredKind::Number:
        case DeclaredKind::Money: return Domain::Number;
        case DeclaredKind::Date: return Domain::Date;
        case DeclaredKind::Logical: return Domain::Logical;
        }
        return Domain::Text;
    }

    // A comparison node, its field on the left. Throws when the two sides cannot be
    // compared: two literals, fields of kinds that do not compare (text with
    // number, say), or a literal that is no value of the field's kind.
    int addComparison(Operand left, Op op, Operand right)
    {
        // The evaluator expects a field on the left. If the left side is still a literal after the
        // swap, both were literals.
        if (left.field < 0) {
            std::swap(left, right);
            op = mirrored(op);
        }
        if (left.field < 0)
            throw EngineError(kIncorrectlyFormed);
        const Domain domain = domainOf(fields_[static_cast<std::size_t>(left.field)].kind);

        Node node;
        node.kind = NodeKind::Compare;
        node.op = op;
        node.domain = domain;
        node.field = left.field;
        if (right.field >= 0) {
            // Domains are compared rather than kinds, so an AutoInc field may be set against a
            // Money field.
            if (domainOf(fields_[static_cast<std::size_t>(right.field)].kind) != domain)
                throw EngineError(kIncorrectlyFormed);
            node.otherField = right.field;
        } else if (!setLiteral(node, right.literal)) {
            throw EngineError(kIncorrectlyFormed);
        }
        return add(std::move(node));
    }

    // Converts the literal into the node member that order() reads for the domain. False means it
    // is no value of that domain, and the caller turns that into the error.
    static bool setLiteral(Node& node, const Token& literal)
    {
        const bool isString = literal.kind == TokenKind::String;
        switch (node.domain) {
        case Domain::Text:
            if (!isString)
                return false;
            node.text = literal.value;
            return true;
        case Domain::Logical:
            if (literal.kind != TokenKind::True && literal.kind != TokenKind::False)
                return false;
            node.flag = literal.kind == TokenKind::True;
            return true;
        case Domain::Number: {
            // An empty string asks for blanks. It is caught before numberFrom(), which would
            // refuse it for having no digits.
            if (isString && literal.value.empty()) {
                node.literalBlank = true;
                return true;
            }
            if (!isString && literal.kind != TokenKind::Number)
                return false;
            // A number token carries only its spelling, a string its content, so Qty = 12 and Qty
            // = '12' give the same node.
            const auto value = numberFrom(isString ? std::string_view(literal.value) : literal.spelling);
            if (!value)
                return false;
            node.number = *value;
            return true;
        }
        case Domain::Date: {
            if (!isString)
                return false;
            if (literal.value.empty()) {
                node.literalBlank = true;
                return true;
            }
            const auto day = dateFrom(literal.value);
            if (!day)
                return false;
            node.day = *day;
            return true;
        }
        }
        return false;
    }

    // The lexer and the field list refer to the caller's data, so both must live as long as the
    // parser.
    Lexer lexer_;
    const std::vector<FilterField>& fields_;
    FilterExpression& out_;
    Token token_;
    int depth_ = 0;
};

int parseInto(std::string_view text, const std::vector<FilterField>& fields, FilterExpression& out)
{
    // If parsing throws, out is left partly filled and must not be evaluated;
    // FilterExpression::parse() lets the exception discard it.
    Parser parser(text, fields, out);
    return parser.parseWhole();
}

} // namespace filter
} // namespace engine
