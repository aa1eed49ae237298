// Which boxes open, with which text, and when they close: one box per failure
// while it repeats, with the latest wording; closed once its cause is gone.

#include "BoxPolicy.h"

#include "FakeBoxes.h"
#include "Journal.h"
#include "SettableClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using boardtest::FakeBoxes;

namespace {

// No hook is set here, so the box goes at once and the count is back to 0 by the time information
// returns.
TEST(BoxPolicy, AnInformationBoxShowsTheTextAsGivenUnderTheTitle)
{
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    boxes.setTitle("Jobboard");
    boxes.information("Form Height = 1012 Width = 1384");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].caption, "Jobboard");
    EXPECT_EQ(host.shown[0].text, "Form Height = 1012 Width = 1384");
    EXPECT_EQ(host.shown[0].kind, board::BoxHost::Kind::Information);
    EXPECT_EQ(boxes.openCount(), 0);
}

// A failure that escaped an event's handler: its message in the error box,
// one box while it repeats; something that is no std::exception as
// "Unknown failure".
TEST(BoxPolicy, AnEscapedFailureIsShownAsTheLoopReportsIt)
{
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    boxes.setTitle("Jobboard");
    const std::runtime_error escaped("'Pink' is not a valid integer value");
    bool first = true;
    // The hook runs while the box is open, inside the outer call to escaped, so a repeat made here
    // meets a box that still waits.
    host.whileOpen = [&](board::BoxHost::Id) {
        // Keeps the body to the first box: the one opened by escaped(nullptr) must not start
        // another round.
        if (!first)
            return;
        first = false;
        boxes.escaped(&escaped); // the same failure again: no second box
        boxes.escaped(nullptr);
    };
    boxes.escaped(&escaped);
    ASSERT_EQ(host.shown.size(), 2u);
    // The message comes without a full stop and is shown with one.
    EXPECT_EQ(host.shown[0].text, "'Pink' is not a valid integer value.");
    EXPECT_EQ(host.shown[0].kind, board::BoxHost::Kind::Error);
    EXPECT_EQ(host.shown[0].caption, "Jobboard");
    EXPECT_EQ(host.shown[1].text, "Unknown failure.");
}

TEST(BoxPolicy, OneFailureIsOneBoxWithItsLatestWording)
{
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    boxes.setTitle("Jobboard");
    // This identity, not the wording, decides what counts as the same failure. The last argument
    // of error names the cause, which closeErrors goes by.
    const std::string damaged = "reader:corrupt:/srv/tarrow/OrderHead.DB";
    std::map<board::BoxHost::Id, std::string> afterRepeats;
    int openInside = 0;
    // The expected values hold only if this body runs for the first box alone. Run again inside
    // the second box it would find two boxes open, and openInside would not stay 1.
    host.whileOpen = [&](board::BoxHost::Id) {
        // Ticks while the first box waits: the same failure twice, in other words.
        boxes.error("OrderHead.DB: table is damaged: block 9", {}, damaged, "tick");
        boxes.error("OrderHead.DB: table is damaged: block 12", "a detail", damaged, "tick");
        // Copied while the box is open, before the second failure adds a box of its own, so the
        // map must hold exactly one entry.
        afterRepeats = host.textOf;
        openInside = boxes.openCount();
        // Another failure opens a box of its own, and returns when it goes.
        boxes.error("'Pink' is not a valid integer value", {}, "text:'Pink' is not a valid integer value", "paint");
    };
    boxes.error("OrderHead.DB: table is damaged: block 3", {}, damaged, "tick");

    ASSERT_EQ(host.shown.size(), 2u) << "the repeats opened no box of their own";
    // shown keeps the wording a box opened with, here block 3; the rewording to block 12 is seen
    // through textOf. A detail goes on a line of its own, without an added full stop.
    EXPECT_EQ(host.shown[0].text, "OrderHead.DB: table is damaged: block 3.");
    EXPECT_EQ(host.shown[0].caption, "Jobboard");
    EXPECT_EQ(host.shown[0].kind, board::BoxHost::Kind::Error);
    EXPECT_EQ(host.shown[1].text, "'Pink' is not a valid integer value.");
    EXPECT_EQ(openInside, 1);
    ASSERT_EQ(afterRepeats.size(), 1u);
    EXPECT_EQ(afterRepeats.begin()->second, "OrderHead.DB: table is damaged: block 12.\na detail");
    EXPECT_EQ(boxes.openCount(), 0);
    // Once its box is gone, the same failure opens a box again.
    boxes.error("OrderHead.DB: table is damaged: block 3", {}, damaged, "tick");
    // Two boxes came before, so this one makes three. A policy that remembered the identity after
    // its box had gone would leave the count at 2.
    EXPECT_EQ(host.shown.size(), 3u);
}

TEST(BoxPolicy, ABoxClosesItselfOnceItsCauseIsGone)
{
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    std::vector<board::BoxHost::Id> closedByPaint, closedByTick;
    // The hooks nest so that two boxes are open at once: the tick box's hook installs the next
    // hook and then opens the paint box, which runs it.
    host.whileOpen = [&](board::BoxHost::Id tickBox) {
        // tickBox is copied because it is a parameter of the outer hook, while this hook is stored
        // in host and may outlive that call.
        host.whileOpen = [&, tickBox](board::BoxHost::Id paintBox) {
            boxes.closeErrors("show"); // no box of that cause
            EXPECT_TRUE(host.closed.empty());
            boxes.closeErrors("paint");
            closedByPaint = host.closed;
            boxes.closeErrors("tick");
            closedByTick = host.closed;
            EXPECT_EQ(closedByPaint, (std::vector<board::BoxHost::Id>{paintBox}));
            // host.closed adds up in the order of closing, so the paint box, closed first, is
            // still at the front.
            EXPECT_EQ(closedByTick, (std::vector<board::BoxHost::Id>{paintBox, tickBox}));
        };
        boxes.error("a paint failed", {}, "text:a paint failed", "paint");
    };
    boxes.error("a tick failed", {}, "text:a tick failed", "tick");
    // Also proves that the inner hook ran; otherwise its expectations would be skipped and the
    // test would pass without checking anything.
    EXPECT_EQ(closedByTick.size(), 2u);
}

TEST(BoxPolicy, TheStartUpFailureNamesTheClassModuleAndAddress)
{
    struct Case {
        const char* className;
        // The second address needs more than 32 bits, so the table requires a 64-bit
        // std::uintptr_t.
        std::uintptr_t address;
        const char* message;
        const char* detail;
        const char* text;
    };
    const Case cases[] = {
        {"EngineError", 0x401a2b, "Table does not exist", "",
         "Exception EngineError in module JobBoard at 00401A2B.\nTable does not exist."},
        {"EngineError", 0x55d0c0ffee12, "Path not found.", "C:\\Tarrow\\Data",
         "Exception EngineError in module JobBoard at 55D0C0FFEE12.\nPath not found.\nC:\\Tarrow\\Data"},
    };
    for (const Case& c : cases) {
        FakeBoxes host;
        board::BoxPolicy boxes(host);
        boxes.setTitle("Jobboard");
        boxes.applicationError(c.className, "JobBoard", c.address, c.message, c.detail);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].caption, "Application Error");
        // The address is in capital hex digits, padded to eight: 0x401a2b gives 00401A2B, while
        // twelve digits stay whole. A message that already ends in a full stop gets no second one,
        // and an empty detail adds no line. The caption is fixed and ignores setTitle.
        EXPECT_EQ(host.shown[0].text, c.text);
        EXPECT_EQ(host.shown[0].kind, board::BoxHost::Kind::Error);
    }
}

TEST(BoxPolicy, ClosingAllClosesEveryOpenBox)
{
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    host.whileOpen = [&](board::BoxHost::Id) {
        // Information boxes count as open too, and closeAll reaches them although they carry no
        // cause.
        EXPECT_EQ(boxes.openCount(), 1);
        boxes.closeAll();
    };
    boxes.information("a warning");
    EXPECT_EQ(host.closed.size(), 1u);
}

// The journal has a line for each failure's box as it opens (identity and
// wording) and as it ends, saying how; information boxes have none.
TEST(BoxPolicy, AFailuresBoxIsJournalledAsItOpensAndAsItEnds)
{
    // The journal reads this clock for each line, so setting its value later changes the stamps
    // that follow. Clock, sinks and journal are declared before boxes and therefore outlive the
    // policy that holds the journal's address.
    testsupport::SettableClock clock(testsupport::at(9, 30, 5, 250));
    std::vector<std::string> lines;
    std::vector<std::pair<board::Journal::Weight, std::string>> notices;
    const board::Journal journal(
        clock, [&](const std::string& line) { lines.push_back(line); },
        [&](board::Journal::Weight weight, const std::string& event) { notices.emplace_back(weight, event); });
    FakeBoxes host;
    board::BoxPolicy boxes(host);
    boxes.setTitle("Jobboard");
    boxes.setJournal(&journal);

    boxes.information("Form Height = 1012 Width = 1384");
    host.whileOpen = [&](board::BoxHost::Id) {
        boxes.error("Table is busy", {}, "reader:locked:/data/OrderHead.DB", "tick"); // the same failure again
        // Moved on before the closing, so the first two lines differ in time: 09:30:05.250 for the
        // opening, 09:30:10.000 for the end.
        clock.value = testsupport::at(9, 30, 10);
        boxes.closeErrors("tick");
    };
    boxes.error("Table is busy", "/data/OrderHead.DB\nheld by another program", "reader:locked:/data/OrderHead.DB",
                "tick");
    // Nothing asks the policy to close this box, so its end is journalled as answered.
    boxes.error("Unknown failure", {}, "text:Unknown failure", "paint"); // answered by a person
    // The reason passed to closeAll picks the wording: CauseGone reads as closed by itself, the
    // default further down as closed because the board ends.
    host.whileOpen = [&](board::BoxHost::Id) { boxes.closeAll(board::BoxPolicy::Closing::CauseGone); };
    boxes.applicationError("EngineError", "JobBoard", 0x401a2b, "Path not found", {}, "text:Path not found");
    host.whileOpen = [&](board::BoxHost::Id) { boxes.closeAll(); };
    boxes.error("Gone", {}, "text:Gone", "tick");

    // Each box gives one opening and one ending line, so four failures make eight; the repeat adds
    // none. Line breaks in the text become " / ", which keeps an entry on one line, and a caption
    // other than the title is put before the text.
    const std::vector<std::string> expected = {
        "2024-01-15 09:30:05.250 jobboard: failure box opened [reader:locked:/data/OrderHead.DB]: Table is busy. / "
        "/data/OrderHead.DB / held by another program",
        "2024-01-15 09:30:10.000 jobboard: failure box closed by itself [reader:locked:/data/OrderHead.DB]: the cause "
        "has gone",
        "2024-01-15 09:30:10.000 jobboard: failure box opened [text:Unknown failure]: Unknown failure.",
        "2024-01-15 09:30:10.000 jobboard: failure box answered [text:Unknown failure]",
        "2024-01-15 09:30:10.000 jobboard: failure box opened [text:Path not found]: Application Error: Exception "
        "EngineError in module JobBoard at 00401A2B. / Path not found.",
        "2024-01-15 09:30:10.000 jobboard: failure box closed by itself [text:Path not found]: the cause has gone",
        "2024-01-15 09:30:10.000 jobboard: failure box opened [text:Gone]: Gone.",
        "2024-01-15 09:30:10.000 jobboard: failure box closed as the board ends [text:Gone]",
    };
    EXPECT_EQ(lines, expected);

    // The system's event log is given the failures and how they ended, without
    // the time; a box closed only because the board ends is routine.
    using W = board::Journal::Weight;
    // Eight lines but seven notices: the last ending, made by the board closing, is left out. The
    // indices of the first seven therefore match those of expected.
    ASSERT_EQ(notices.size(), 7u);
    // Cuts the time stamp with its space (24 characters) and "jobboard: " (10), leaving the bare
    // event.
    EXPECT_EQ(notices[0], std::make_pair(W::Failure, expected[0].substr(24 + 10)));
    EXPECT_EQ(notices[1].first, W::Notice);
    EXPECT_EQ(notices[1].second, "failure box closed by itself [reader:locked:/data/OrderHead.DB]: the cause has gone");
    EXPECT_EQ(notices[3], std::make_pair(W::Notice, std::string("failure box answered [text:Unknown failure]")));
    EXPECT_EQ(notices[6], std::make_pair(W::Failure, std::string("failure box opened [text:Gone]: Gone.")));
}

} // namespace
