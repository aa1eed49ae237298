/*
 * Holds two constant tables of field declarations, one for jobs and one for options, and hands
 * them out as read-only views. Rows are filled by position and end in three bools, so two of them
 * swapped would still compile and nothing here would notice. By those flags the job rows fall into
 * three groups: the first 6 are shown with a declared width, the next 28 are hidden with one, the
 * last 47 are shown without one. The size is 0 for kinds other than Text and Memo.
 */
#include "JobSchema.h"

namespace jobdata {

namespace {

using Kind = engine::DeclaredKind;

// name, kind, size, display width, width declared, shown, read-only
constexpr FieldDecl kJobFields[] = {
    {"OrderNo", Kind::Text, 13, 13, true, true, false},
    {"Name", Kind::Text, 80, 43, true, true, false},
    {"Location", Kind::Text, 80, 85, true, true, false},
    {"OrderDate", Kind::Date, 0, 12, true, true, false},
    {"DueDate", Kind::Date, 0, 10, true, true, false},
    {"TcReceived", Kind::Logical, 0, 9, true, true, false},
    {"Index", Kind::AutoInc, 0, 10, true, false, true},
    {"ClientID", Kind::Text, 13, 13, true, false, false},
    {"Address", Kind::Memo, 80, 10, true, false, false},
    {"PostCode", Kind::Text, 12, 12, true, false, false},
    {"ContactNos", Kind::Memo, 80, 10, true, false, false},
    {"DateOffSet", Kind::Number, 0, 10, true, false, false},
    {"TotalExcVat", Kind::Money, 0, 10, true, false, false},
    {"VAT", Kind::Money, 0, 10, true, false, false},
    {"TotalincVat", Kind::Money, 0, 10, true, false, false},
    {"Balance", Kind::Money, 0, 10, true, false, false},
    {"Inscription", Kind::Memo, 80, 10, true, false, false},
    {"Notes", Kind::Memo, 80, 10, true, false, false},
    {"Section", Kind::Text, 10, 10, true, false, false},
    {"GraveNo", Kind::Text, 10, 10, true, false, false},
    {"FreeLetters", Kind::Number, 0, 10, true, false, false},
    {"Incy", Kind::Logical, 0, 5, true, false, false},
    {"ExtraLetterPrice", Kind::Money, 0, 10, true, false, false},
    {"Deposit", Kind::Money, 0, 10, true, false, false},
    {"PaidInFull", Kind::Logical, 0, 5, true, false, false},
    {"JobNo", Kind::Text, 8, 8, true, false, false},
    {"Information", Kind::Memo, 80, 10, true, false, false},
    {"TcReceivedOn", Kind::Date, 0, 10, true, false, false},
    {"TcReminderSent", Kind::Logical, 0, 5, true, false, false},
    {"TcReminderSentOn", Kind::Date, 0, 10, true, false, false},
    {"Additional", Kind::Memo, 80, 10, true, false, false},
    {"AdditionalCost", Kind::Money, 0, 10, true, false, false},
    {"MFD", Kind::Logical, 0, 5, true, false, false},
    {"Additions", Kind::Text, 4, 4, true, false, false},
    {"Active", Kind::Logical, 0, 5, false, true, false},
    {"Lettering", Kind::Text, 20, 20, false, true, false},
    {"CemFee", Kind::Number, 0, 10, false, true, false},
    {"StoneDesign", Kind::Text, 20, 20, false, true, false},
    {"DesignExcVat", Kind::Number, 0, 10, false, true, false},
    {"DesignVatRate", Kind::Number, 0, 10, false, true, false},
    {"Stone", Kind::Text, 80, 80, false, true, false},
    {"StoneExcVat", Kind::Number, 0, 10, false, true, false},
    {"StoneVatRate", Kind::Number, 0, 10, false, true, false},
    {"Invoiced", Kind::Logical, 0, 5, false, true, false},
    {"InvoicedOn", Kind::Date, 0, 10, false, true, false},
    {"LocationABV", Kind::Text, 8, 8, false, true, false},
    {"Task", Kind::Text, 14, 14, false, true, false},
    {"IsPhotoTile", Kind::Logical, 0, 5, false, true, false},
    {"PhotoTile", Kind::Text, 8, 8, false, true, false},
    {"PTExcVat", Kind::Number, 0, 10, false, true, false},
    {"PTVAT", Kind::Number, 0, 10, false, true, false},
    {"PTIncVAT", Kind::Number, 0, 10, false, true, false},
    {"Clean", Kind::Logical, 0, 5, false, true, false},
    {"CleanExcVAT", Kind::Number, 0, 10, false, true, false},
    {"CleanVAT", Kind::Number, 0, 10, false, true, false},
    {"CleanIncVAT", Kind::Number, 0, 10, false, true, false},
    {"KerbColour", Kind::Text, 12, 12, false, true, false},
    {"KerbColourPriceExcVat", Kind::Number, 0, 10, false, true, false},
    {"KerbColourPriceVat", Kind::Number, 0, 10, false, true, false},
    {"KerbColourPriceIncVat", Kind::Number, 0, 10, false, true, false},
    {"Kerb", Kind::Text, 5, 5, false, true, false},
    {"KerbPriceExcVAT", Kind::Number, 0, 10, false, true, false},
    {"KerbPriceVAT", Kind::Number, 0, 10, false, true, false},
    {"KerbPriceIncVAT", Kind::Number, 0, 10, false, true, false},
    {"FootStone", Kind::Text, 15, 15, false, true, false},
    {"FootStonePriceExcVAT", Kind::Number, 0, 10, false, true, false},
    {"FootStonePriceVAT", Kind::Number, 0, 10, false, true, false},
    {"FootStonePriceIncVAT", Kind::Number, 0, 10, false, true, false},
    {"PebChip", Kind::Text, 8, 8, false, true, false},
    {"PebChipColour", Kind::Text, 30, 30, false, true, false},
    {"PebChipPriceExcVAT", Kind::Number, 0, 10, false, true, false},
    {"PebChipPriceVAT", Kind::Number, 0, 10, false, true, false},
    {"PebChipPriceIncVAT", Kind::Number, 0, 10, false, true, false},
    {"PebChipQty", Kind::Number, 0, 10, false, true, false},
    {"TubType", Kind::Text, 4, 4, false, true, false},
    {"Tub", Kind::Text, 8, 8, false, true, false},
    {"TubPriceExcVAT", Kind::Number, 0, 10, false, true, false},
    {"TubPriceVAT", Kind::Number, 0, 10, false, true, false},
    {"TubPriceIncVAT", Kind::Number, 0, 10, false, true, false},
    {"SelectedBy", Kind::Text, 3, 3, false, true, false},
    {"FC", Kind::Text, 3, 3, false, true, false},
};
// The array takes its length from its rows, so this catches a row lost or added by accident: 6 +
// 28 + 47 = 81. A field added or removed on purpose needs the number changed with it, or the build
// stops here. Only the count is checked: a misspelt name, a wrong size or rows in another order
// still pass.
static_assert(std::size(kJobFields) == 81);

// Declared without a size, so 20 characters each.
constexpr FieldDecl kOptionFields[] = {
    {"OptionName", Kind::Text, 20, 20, true, true, false},
    {"OptionValue", Kind::Text, 20, 20, true, true, false},
};

} // namespace

// Hands out the table itself, not a copy: it has static storage, so the span stays valid while the
// program runs, and no row can be changed through it. Hidden fields are included, so a caller that
// wants only the shown ones must test the flag. Rows without a declared width still carry a
// display width: the size for Text (Lettering has 20 and 20), 10 for Number and Date, 5 for
// Logical.
std::span<const FieldDecl> jobFields()
{
    // The span's length comes from the array's type, so there is no second count to keep in step.
    return kJobFields;
}

// The same kind of view as jobFields(), with the same lifetime. No assertion fixes this table's
// count, so a row added to it reaches the callers with no other change here.
std::span<const FieldDecl> optionFields()
{
    return kOptionFields;
}

} // namespace jobdata
