#include "DataSupport.h"

#include "JobsDM.h"

#include <gtest/gtest.h>

#include <optional>

using namespace datatest;

namespace {

// A value the reader cannot give comes out of a field as the engine's error,
// the reader's kind and file kept: whoever reads the rows (the board, jobdb)
// meets no reader type. Only a block changed since the last read says so.
TEST(FieldRead, AFailureOfTheReaderIsTheEnginesWithItsKindAndFile)
{
    JobFolder folder;
    folder.putDemo();
    jobdata::TJobsDM dm(folder.settings());
    const std::string memoFile = folder.pathOf("OrderHead.MB");
    ASSERT_EQ(folder.opener.files.erase(memoFile), 1u);

    engine::Field& inscription = dm.JobsTableField("Inscription");
    std::optional<engine::EngineError> error;
    for (dm.JobsTable.first(); !dm.JobsTable.eof() && !error; dm.JobsTable.next()) {
        try {
            (void)inscription.asString();
        } catch (const engine::EngineError& e) {
            error = e;
        } catch (const std::exception& e) {
            FAIL() << "not the engine's error: " << e.what();
        }
    }
    ASSERT_TRUE(error) << "no inscription was read from the memo file";
    ASSERT_TRUE(error->readerFault());
    EXPECT_EQ(error->readerFault()->kind, paradox::ErrorKind::Missing);
    EXPECT_EQ(error->readerFault()->file, memoFile);
    EXPECT_FALSE(error->changedSinceRead());
}

} // namespace
