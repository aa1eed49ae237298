// A filter text from the fuzzer's bytes, parsed against fields of every kind
// and tested on rows of blanks and of values. The rows check the evaluator's
// side of the contract: only the accessor of the field's kind is called, and
// never for a blank field.
#include "EngineError.h"
#include "FilterExpression.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using engine::DeclaredKind;

namespace {

const std::vector<engine::FilterField>& fields()
{
    static const std::vector<engine::FilterField> list = {
        {"Active", DeclaredKind::Logical}, {"Invoiced", DeclaredKind::Logical}, {"Surname", DeclaredKind::Text},
        {"DueDate", DeclaredKind::Date},   {"Qty", DeclaredKind::Number},       {"Price", DeclaredKind::Money},
        {"Inscription", DeclaredKind::Memo}, {"Index", DeclaredKind::AutoInc},  {"Job No", DeclaredKind::Text},
    };
    return list;
}

// One row: a value for each field above, or a blank.
class Row final : public engine::FilterRow {
public:
    explicit Row(int variant) : m_variant(variant) {}
    bool isBlank(int field) const override
    {
        check(field);
        return m_variant == 0 || (m_variant == 2 && field % 2 == 1);
    }
    std::string text(int field) const override
    {
        expect(field, {DeclaredKind::Text, DeclaredKind::Memo});
        return m_variant == 1 ? "Smith" : "";
    }
    double number(int field) const override
    {
        expect(field, {DeclaredKind::AutoInc, DeclaredKind::Number, DeclaredKind::Money});
        return m_variant == 1 ? 12.5 : -3;
    }
    bool flag(int field) const override
    {
        expect(field, {DeclaredKind::Logical});
        return m_variant == 1;
    }
    std::int32_t day(int field) const override
    {
        expect(field, {DeclaredKind::Date});
        return m_variant == 1 ? 739000 : 1;
    }

private:
    static void check(int field)
    {
        if (field < 0 || static_cast<std::size_t>(field) >= fields().size())
            __builtin_trap(); // a field the filter was not parsed against
    }
    void expect(int field, std::initializer_list<DeclaredKind> kinds) const
    {
        check(field);
        const DeclaredKind kind = fields()[static_cast<std::size_t>(field)].kind;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end() || isBlank(field))
            __builtin_trap(); // read as another kind, or read although blank
    }
    int m_variant;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::array<Row, 3> rows{Row(0), Row(1), Row(2)};
    std::optional<engine::FilterExpression> filter;
    try {
        filter = engine::FilterExpression::parse(text, fields());
    } catch (const engine::EngineError&) {
        return 0;
    }
    const std::vector<int> used = filter->fieldsUsed();
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i] < 0 || static_cast<std::size_t>(used[i]) >= fields().size() || (i > 0 && used[i] <= used[i - 1]))
            __builtin_trap();
    // The same condition under NOT must give the opposite answer on every row
    // (unless the extra bracket takes it past the nesting limit).
    std::optional<engine::FilterExpression> negated;
    try {
        negated = engine::FilterExpression::parse("NOT (" + std::string(text) + ")", fields());
    } catch (const engine::EngineError&) {
    }
    for (const Row& row : rows) {
        const bool passes = filter->matches(row);
        if (negated && negated->matches(row) == passes)
            __builtin_trap();
    }
    return 0;
}
