/*
 * Loads the band colour texts from an options table into one shared set, and works out a cell's
 * band, colour and strike-out from a due date and such a set. A load overwrites the texts of the
 * bands it finds, and its count is what the warning text is chosen by.
 */
#include "BandColours.h"

#include "Table.h"

namespace board {

BandColourTexts& BandColours = *new BandColourTexts;

int LoadBandColours(engine::Table& optionsTable)
{
    int count = 0;
    for (int k = 1; k <= 5; ++k) {
        // A band without a row keeps the text it had, since a reload does not reset the set first.
        if (!optionsTable.locate("OptionName", "Band " + std::to_string(k)))
            continue;
        BandColours[k] = optionsTable.findField("OptionValue")->asString();
        ++count;
    }
    return count;
}

int ReloadBandColours(engine::Table& optionsTable)
{
    optionsTable.refresh();
    return LoadBandColours(optionsTable);
}

std::optional<std::string> colourWarningText(int found)
{
    static const char* const kFirstLines[] = {
        "No Colours have been configured yet",
        "One Colour has been configured ",
        "Only two colours have been configured",
        "Only three colours have been configured",
        "Only four colours have been configured",
    };
    if (found < 0 || found >= 5)
        return std::nullopt;
    return std::string(kFirstLines[found]) + "\n" + "Please use the Custom Color utility" + "\n"
        + " in the program to correct this error";
}

RuleOutcome colourRule(engine::DateTime due, engine::DateTime now, const BandColourTexts& bands)
{
    RuleOutcome out;
    auto setBand = [&](int k) {
        out.colour = colourFromText(bands[k]);
        out.band = k;
    };
    // Later tests overwrite earlier ones: a job due in 10 days takes band 1, then band 2. One due
    // tomorrow passes none and stays at band 0.
    if (due >= now.plusDays(3.0))
        setBand(1);
    if (due >= now.plusDays(7.0))
        setBand(2);
    if (due >= now.plusDays(14.0))
        setBand(3);
    if (due > now.plusDays(21.0))
        setBand(4);
    if (now > due) {
        out.strikeOut = true;
        setBand(5);
    }
    return out;
}

} // namespace board
