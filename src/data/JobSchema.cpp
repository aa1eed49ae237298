#include "JobSchema.h"

namespace jobdata {

namespace {

// name, kind, size, display width, width declared, shown, read-only
constexpr FieldDecl kJobFields[] = {
    {"OrderNo", FieldKind::Text, 13, 13, true, true, false},
    {"Name", FieldKind::Text, 80, 43, true, true, false},
    {"Location", FieldKind::Text, 80, 85, true, true, false},
    {"OrderDate", FieldKind::Date, 0, 12, true, true, false},
    {"DueDate", FieldKind::Date, 0, 10, true, true, false},
    {"TcReceived", FieldKind::Logical, 0, 9, true, true, false},
    {"Index", FieldKind::AutoInc, 0, 10, true, false, true},
    {"ClientID", FieldKind::Text, 13, 13, true, false, false},
    {"Address", FieldKind::Memo, 80, 10, true, false, false},
    {"PostCode", FieldKind::Text, 12, 12, true, false, false},
    {"ContactNos", FieldKind::Memo, 80, 10, true, false, false},
    {"DateOffSet", FieldKind::Number, 0, 10, true, false, false},
    {"TotalExcVat", FieldKind::Money, 0, 10, true, false, false},
    {"VAT", FieldKind::Money, 0, 10, true, false, false},
    {"TotalincVat", FieldKind::Money, 0, 10, true, false, false},
    {"Balance", FieldKind::Money, 0, 10, true, false, false},
    {"Inscription", FieldKind::Memo, 80, 10, true, false, false},
    {"Notes", FieldKind::Memo, 80, 10, true, false, false},
    {"Section", FieldKind::Text, 10, 10, true, false, false},
    {"GraveNo", FieldKind::Text, 10, 10, true, false, false},
    {"FreeLetters", FieldKind::Number, 0, 10, true, false, false},
    {"Incy", FieldKind::Logical, 0, 5, true, false, false},
    {"ExtraLetterPrice", FieldKind::Money, 0, 10, true, false, false},
    {"Deposit", FieldKind::Money, 0, 10, true, false, false},
    {"PaidInFull", FieldKind::Logical, 0, 5, true, false, false},
    {"JobNo", FieldKind::Text, 8, 8, true, false, false},
    {"Information", FieldKind::Memo, 80, 10, true, false, false},
    {"TcReceivedOn", FieldKind::Date, 0, 10, true, false, false},
    {"TcReminderSent", FieldKind::Logical, 0, 5, true, false, false},
    {"TcReminderSentOn", FieldKind::Date, 0, 10, true, false, false},
    {"Additional", FieldKind::Memo, 80, 10, true, false, false},
    {"AdditionalCost", FieldKind::Money, 0, 10, true, false, false},
    {"MFD", FieldKind::Logical, 0, 5, true, false, false},
    {"Additions", FieldKind::Text, 4, 4, true, false, false},
    {"Active", FieldKind::Logical, 0, 5, false, true, false},
    {"Lettering", FieldKind::Text, 20, 20, false, true, false},
    {"CemFee", FieldKind::Number, 0, 10, false, true, false},
    {"StoneDesign", FieldKind::Text, 20, 20, false, true, false},
    {"DesignExcVat", FieldKind::Number, 0, 10, false, true, false},
    {"DesignVatRate", FieldKind::Number, 0, 10, false, true, false},
    {"Stone", FieldKind::Text, 80, 80, false, true, false},
    {"StoneExcVat", FieldKind::Number, 0, 10, false, true, false},
    {"StoneVatRate", FieldKind::Number, 0, 10, false, true, false},
    {"Invoiced", FieldKind::Logical, 0, 5, false, true, false},
    {"InvoicedOn", FieldKind::Date, 0, 10, false, true, false},
    {"LocationABV", FieldKind::Text, 8, 8, false, true, false},
    {"Task", FieldKind::Text, 14, 14, false, true, false},
    {"IsPhotoTile", FieldKind::Logical, 0, 5, false, true, false},
    {"PhotoTile", FieldKind::Text, 8, 8, false, true, false},
    {"PTExcVat", FieldKind::Number, 0, 10, false, true, false},
    {"PTVAT", FieldKind::Number, 0, 10, false, true, false},
    {"PTIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"Clean", FieldKind::Logical, 0, 5, false, true, false},
    {"CleanExcVAT", FieldKind::Number, 0, 10, false, true, false},
    {"CleanVAT", FieldKind::Number, 0, 10, false, true, false},
    {"CleanIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"KerbColour", FieldKind::Text, 12, 12, false, true, false},
    {"KerbColourPriceExcVat", FieldKind::Number, 0, 10, false, true, false},
    {"KerbColourPriceVat", FieldKind::Number, 0, 10, false, true, false},
    {"KerbColourPriceIncVat", FieldKind::Number, 0, 10, false, true, false},
    {"Kerb", FieldKind::Text, 5, 5, false, true, false},
    {"KerbPriceExcVAT", FieldKind::Number, 0, 10, false, true, false},
    {"KerbPriceVAT", FieldKind::Number, 0, 10, false, true, false},
    {"KerbPriceIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"FootStone", FieldKind::Text, 15, 15, false, true, false},
    {"FootStonePriceExcVAT", FieldKind::Number, 0, 10, false, true, false},
    {"FootStonePriceVAT", FieldKind::Number, 0, 10, false, true, false},
    {"FootStonePriceIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"PebChip", FieldKind::Text, 8, 8, false, true, false},
    {"PebChipColour", FieldKind::Text, 30, 30, false, true, false},
    {"PebChipPriceExcVAT", FieldKind::Number, 0, 10, false, true, false},
    {"PebChipPriceVAT", FieldKind::Number, 0, 10, false, true, false},
    {"PebChipPriceIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"PebChipQty", FieldKind::Number, 0, 10, false, true, false},
    {"TubType", FieldKind::Text, 4, 4, false, true, false},
    {"Tub", FieldKind::Text, 8, 8, false, true, false},
    {"TubPriceExcVAT", FieldKind::Number, 0, 10, false, true, false},
    {"TubPriceVAT", FieldKind::Number, 0, 10, false, true, false},
    {"TubPriceIncVAT", FieldKind::Number, 0, 10, false, true, false},
    {"SelectedBy", FieldKind::Text, 3, 3, false, true, false},
    {"FC", FieldKind::Text, 3, 3, false, true, false},
};
static_assert(std::size(kJobFields) == 81);

// Declared without a size, so 20 characters each.
constexpr FieldDecl kOptionFields[] = {
    {"OptionName", FieldKind::Text, 20, 20, true, true, false},
    {"OptionValue", FieldKind::Text, 20, 20, true, true, false},
};

} // namespace

std::span<const FieldDecl> jobFields()
{
    return kJobFields;
}

std::span<const FieldDecl> optionFields()
{
    return kOptionFields;
}

} // namespace jobdata
