/*
 * Turns filter text into a tree of nodes once, then walks that tree for each row tested. The
 * parser fills the node, child and field lists and returns the root's index; nodes refer to each
 * other by index into those lists. evaluate() handles the logic and hands comparisons to order(),
 * whose sign the operator then judges. Matching changes nothing in the expression.
 */
#include "FilterExpression.h"

#include "FilterParser.h"

#include <algorithm>

namespace engine {

FilterExpression FilterExpression::parse(std::string_view text, const std::vector<FilterField>& fields)
{
    FilterExpression expression;
    expression.text_ = std::string(text);
    expression.root_ = filter::parseInto(text, fields, expression);
    // The parser adds an entry for each mention of a field, so reading fields 0, 1 and 0 again
    // leaves 0, 0, 1 after sorting and 0, 1 after unique, which needs equal entries side by side.
    auto& used = expression.fieldsUsed_;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return expression;
}

bool FilterExpression::matches(const FilterRow& row) const { return evaluate(root_, row); }

bool FilterExpression::evaluate(int index, const FilterRow& row) const
{
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    switch (node.kind) {
    case NodeKind::Any:
        // first and count select a run in children_, whose entries are node indexes. The walk
        // stops at the first term that settles the result.
        for (int i = node.first; i < node.first + node.count; ++i)
            if (evaluate(children_[static_cast<std::size_t>(i)], row))
                return true;
        return false;
    case NodeKind::All:
        for (int i = node.first; i < node.first + node.count; ++i)
            if (!evaluate(children_[static_cast<std::size_t>(i)], row))
                return false;
        return true;
    // Here first is itself a node index, not a position in children_.
    case NodeKind::Not: return !evaluate(node.first, row);
    // The blank test has to come first, because flag() must not be called for a blank field.
    case NodeKind::IsTrue: return !row.isBlank(node.field) && row.flag(node.field);
    case NodeKind::Compare: {
        const int o = order(node, row);
        switch (node.op) {
        case Op::Eq: return o == 0;
        case Op::Ne: return o != 0;
        case Op::Lt: return o < 0;
        case Op::Gt: return o > 0;
        case Op::Le: return o <= 0;
        case Op::Ge: return o >= 0;
        }
        return false;
    }
    }
    return false;
}

namespace {

template <typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// How the node's field orders against its other side: negative, zero or positive.
int FilterExpression::order(const Node& node, const FilterRow& row)
{
    const bool hasOther = node.otherField >= 0;
    switch (node.domain) {
    case Domain::Logical: {
        // A blank logical is false.
        const bool a = !row.isBlank(node.field) && row.flag(node.field);
        const bool b = hasOther ? !row.isBlank(node.otherField) && row.flag(node.otherField) : node.flag;
        return threeWay(a, b);
    }
    case Domain::Text: {
        // A blank text is the empty string, which orders before any other.
        const std::string a = row.isBlank(node.field) ? std::string() : row.text(node.field);
        if (!hasOther)
            return a.compare(node.text);
        const std::string b = row.isBlank(node.otherField) ? std::string() : row.text(node.otherField);
        return a.compare(b);
    }
    case Domain::Number:
    case Domain::Date: {
        const bool aBlank = row.isBlank(node.field);
        const bool bBlank = hasOther ? row.isBlank(node.otherField) : node.literalBlank;
        // A blank side counts as false and a filled one as true: a blank field against 5 is
        // threeWay(false, true), -1, so it passes < and fails >.
        if (aBlank || bBlank)
            return threeWay(!aBlank, !bBlank); // blanks are equal, and below every value
        if (node.domain == Domain::Date)
            return threeWay(row.day(node.field), hasOther ? row.day(node.otherField) : node.day);
        return threeWay(row.number(node.field), hasOther ? row.number(node.otherField) : node.number);
    }
    }
    return 0;
}

} // namespace engine
