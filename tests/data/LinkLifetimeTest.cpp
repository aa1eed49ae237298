// Links that outlive one side: sources left on a table that goes away, and a
// form's waiting binding let go before or while the module it waits for lives.

#include "DataSupport.h"

#include "DataSource.h"
#include "JobsDM.h"
#include "Table.h"

#include <gtest/gtest.h>

#include <memory>

namespace datatest {
namespace {

// Keeps what arrives in order, so a test can compare the whole sequence and catch a doubled event
// as well as a missing one.
struct SeenEvents : engine::DataLink {
    std::vector<engine::DataEvent> events;
    void dataEvent(engine::DataEvent event) override { events.push_back(event); }
};

TEST(LinkLifetime, ATableGoingLetsGoOfEverySourceOnIt)
{
    // With a single source, one skipped while the table's list of sources shrinks could not show;
    // two and three can reveal it.
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(count) + " sources");
        auto table = std::make_unique<engine::Table>("JobsTable");
        std::vector<std::unique_ptr<engine::DataSource>> sources;
        // Sized once and never grown, because the sources are given pointers to its elements.
        std::vector<SeenEvents> seen(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            sources.push_back(std::make_unique<engine::DataSource>("DS" + std::to_string(i)));
            sources.back()->setDataSet(table.get());
            // Added after setDataSet, so an event from the attaching itself is not recorded and
            // the one expected below comes from the table's end.
            sources.back()->addLink(&seen[static_cast<std::size_t>(i)]);
        }
        table.reset();
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE("source " + std::to_string(i));
            EXPECT_EQ(sources[static_cast<std::size_t>(i)]->dataSet(), nullptr);
            EXPECT_EQ(seen[static_cast<std::size_t>(i)].events, std::vector<engine::DataEvent>{engine::DataEvent::ActiveChanged});
        }
    }
}

enum class LetGo { Never, BeforeTheModule, WhileTheModuleLives };

struct HeldCase {
    const char* what;
    LetGo letGo;
    std::vector<bool> calls; // each call the binding gets: true when handed a source
};

TEST(HeldBinding, ABindingLetGoIsNeverCalledAgain)
{
    const HeldCase cases[] = {
        {"held throughout: bound, then unbound", LetGo::Never, {true, false}},
        {"let go before the module is built", LetGo::BeforeTheModule, {}},
        {"let go while the module lives", LetGo::WhileTheModuleLives, {true}},
    };
    JobFolder folder;
    folder.putDemo();
    // One list serves all the cases, so each must leave it empty for the next.
    jobdata::PendingBindings pending;
    jobdata::DataModuleSettings settings = folder.settings();
    settings.bindings = &pending;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> calls;
        // The callback's pointer turns into a bool: true for a source, false for null. It writes
        // to calls by reference, so calls is declared before held.
        auto held = std::make_unique<jobdata::ScopedBinding>(
            pending, pending.add("JobsDM", "JobsDS", [&calls](engine::DataSource* ds) { calls.push_back(ds); }));
        if (c.letGo == LetGo::BeforeTheModule)
            held.reset();
        {
            // The inner scope ends the module before the check. A binding never let go gets true
            // while the module is built and false as it is destroyed.
            jobdata::TJobsDM dm(settings);
            if (c.letGo == LetGo::WhileTheModuleLives)
                held.reset();
        }
        EXPECT_EQ(calls, c.calls);
        // Only the Never case still holds its binding here; for the others this does nothing.
        held.reset();
        EXPECT_EQ(pending.waiting(), 0u);
    }
}

} // namespace
} // namespace datatest
