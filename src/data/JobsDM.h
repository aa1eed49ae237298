#pragma once

#include "DataModule.h"
#include "DataSource.h"
#include "Database.h"
#include "ParadoxTable.h"
#include "Table.h"

#include <optional>
#include <string>
#include <vector>

namespace jobdata {

class TJobsDM;

// What differs between the program, `jobdb` and the tests: where aliases and
// files come from, who answers a login prompt, which forms wait for the
// module and which reference names it.
struct DataModuleSettings {
    std::optional<std::vector<std::string>> aliasFiles; // the standard places when unset
    const paradox::SourceOpener* opener = nullptr;       // the file system when unset
    engine::LoginPrompt loginPrompt;
    paradox::ReadOptions readOptions;
    PendingBindings* bindings = nullptr; // bindings to make once the design is read; none when unset
    TJobsDM** reference = nullptr;       // set as creation begins, emptied on failure and at the end

    // The alias files in the order they are searched: these settings' own,
    // else the standard places.
    std::vector<std::string> aliasFileOrder() const;
};

// The job data module: the connection to the job database and its two
// tables. Everything is declared; it has no behaviour of its own.
class TJobsDM final : public DataModule {
public:
    // Builds the components in declaration order, announces the module to
    // the settings' bindings so waiting ones are made, then connects and
    // opens both tables. Throws on any failure; nothing stays half open.
    explicit TJobsDM(DataModuleSettings settings = {});
    ~TJobsDM() override;
    TJobsDM(const TJobsDM&) = delete;
    TJobsDM& operator=(const TJobsDM&) = delete;

    const std::string& name() const override { return m_name; }
    engine::DataSource* findDataSource(const std::string& componentName) override;

    // The field objects: JobsTable followed by the field's name, and so on.
    engine::Field& JobsTableField(std::string_view fieldName);
    engine::Field& OptionsTableOptionName();
    engine::Field& OptionsTableOptionValue();

    // Declared in this order; destroyed last first.
    engine::Database JobsData{"JobsData"};
    engine::Table JobsTable{"JobsTable"};
    engine::DataSource JobsDS{"JobsDS"};
    engine::Table OptionsTable{"OptionsTable"};
    engine::DataSource OptionsDS{"OptionsDS"};

private:
    void applyDesign(const DataModuleSettings& settings);

    std::string m_name = "JobsDM";
    PendingBindings* m_bindings = nullptr;
    TJobsDM** m_reference = nullptr;
};

// The process-wide reference to the program's module. Only the program's
// owner of its global objects names it in a module's settings.
extern TJobsDM* JobsDM;

// The job table's lamp bindings: field;kind;control;flag.
const std::vector<std::string>& jobsControlType();

} // namespace jobdata
