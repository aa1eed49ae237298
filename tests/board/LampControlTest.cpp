// A lamp's state from its field: a logical field as it stands, a text field
// through the control's lists, and a blank value or no field as the
// control's null-and-blank state.

#include "LampControl.h"

#include "JobFolder.h"
#include "JobsDM.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>


namespace {

// Binds a lamp to a field of the demo jobs, or to none, and compares its state with what the
// field's value calls for. The lamp is bound once; after that the tests move the table or change
// the lamp's lists, and the next state() must already reflect it. This helper turns each ASCII
// letter to the other case, so a list entry made with it matches only if case is ignored.
std::string swapCase(std::string s)
{
    // The casts to unsigned char are needed because the character functions are undefined for
    // negative values, which a plain char above 127 can have.
    for (char& c : s)
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c))
                                                                           : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(LampControl, ALogicalFieldLightsAsItStands)
{
    testsupport::JobFolder folder;
    folder.writeDemo();
    jobdata::TJobsDM dm(folder.settings());
    engine::Field& tc = dm.JobsTableField("TcReceived");
    board::LampControl lamp("wwCheckBox1");
    lamp.bind(&dm.JobsDS, &tc);
    std::set<board::LampControl::State> seen;
    for (dm.JobsTable.first(); !dm.JobsTable.eof(); dm.JobsTable.next()) {
        const auto expected = tc.isNull() ? board::LampControl::State::Unchecked
            : tc.asBoolean()              ? board::LampControl::State::Checked
                                          : board::LampControl::State::Unchecked;
        EXPECT_EQ(lamp.state(), expected);
        seen.insert(lamp.state());
    }
    // Without this the loop would also pass on an empty table or on jobs that are all alike.
    EXPECT_EQ(seen.size(), 2u) << "the demo jobs have the lamp both lit and dark";
}

TEST(LampControl, ATextFieldLightsThroughTheListsInAnyAsciiCase)
{
    testsupport::JobFolder folder;
    folder.writeDemo();
    jobdata::TJobsDM dm(folder.settings());
    dm.JobsTable.first();
    engine::Field& name = dm.JobsTableField("Name");
    const std::string value = name.asString();
    ASSERT_FALSE(value.empty());

    board::LampControl lamp("IncyCB");
    lamp.bind(&dm.JobsDS, &name);
    // Set to the opposite of the Unchecked expected below, so that result can come only from a
    // match in the unchecked list.
    lamp.nullAndBlankState = board::LampControl::State::Checked;
    EXPECT_EQ(lamp.state(), board::LampControl::State::Checked) << "in neither list: the null-and-blank state";
    lamp.valueUnchecked = "no;" + swapCase(value) + ";off";
    EXPECT_EQ(lamp.state(), board::LampControl::State::Unchecked);
    lamp.valueChecked = swapCase(value);
    EXPECT_EQ(lamp.state(), board::LampControl::State::Checked) << "the checked list is asked first";
    // One character short of the value, so the checked list no longer matches and the unchecked
    // list, still holding the whole value, decides.
    lamp.valueChecked = value.substr(0, value.size() - 1);
    EXPECT_EQ(lamp.state(), board::LampControl::State::Unchecked) << "a list entry matches the whole text only";
}

TEST(LampControl, NoFieldIsTheNullAndBlankState)
{
    board::LampControl lamp("wwCheckBox2");
    EXPECT_EQ(lamp.state(), board::LampControl::State::Unchecked);
    lamp.nullAndBlankState = board::LampControl::State::Checked;
    EXPECT_EQ(lamp.state(), board::LampControl::State::Checked);
}

} // namespace
