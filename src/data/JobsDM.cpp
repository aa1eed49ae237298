/*
 * Sets up one database connection, two tables and a data source for each, and brings them all up
 * during construction. applyDesign() copies the settings and the field lists into the components,
 * waiting forms are bound next, and only then does the database connect and the tables open. A
 * construction that fails takes back the announcement and the reference itself; the destructor
 * does so for a finished module, and closes the tables before the connection. The remaining
 * methods look up sources and fields of the built module by name.
 */
#include "JobsDM.h"

#include "AliasConfig.h"
#include "EngineError.h"
#include "JobSchema.h"

namespace jobdata {

std::vector<std::string> DataModuleSettings::aliasFileOrder() const
{
    return aliasFiles ? *aliasFiles : engine::AliasConfig::searchPaths();
}

TJobsDM* JobsDM = nullptr;

namespace {

// The order of the declarations is kept. widthDeclared is not carried over, so a table is given
// only the resulting width.
std::vector<engine::FieldDef> defsOf(std::span<const FieldDecl> decls)
{
    std::vector<engine::FieldDef> defs;
    for (const auto& d : decls)
        defs.push_back({std::string(d.name), d.kind, d.size, d.displayWidth, d.visible, d.readOnly});
    return defs;
}

} // namespace

const std::vector<std::string>& jobsControlType()
{
    // Never destroyed: the module can be built on another thread while the
    // process ends through exit(), which destroys the statics.
    static const std::vector<std::string>& entries = *new std::vector<std::string>{
        "TcReceived;CustomEdit;wwCheckBox1;F",
        "Invoiced;CustomEdit;wwCheckBox2;F",
        "Incy;CustomEdit;IncyCB;F",
    };
    return entries;
}

TJobsDM::TJobsDM(DataModuleSettings settings)
    : m_bindings(settings.bindings)
    , m_reference(settings.reference)
{
    if (m_reference)
        *m_reference = this;
    try {
        applyDesign(settings);
        // Forms waiting for this module are bound before anything opens.
        if (m_bindings)
            m_bindings->moduleLoaded(*this);
        JobsData.connect();
        JobsTable.open();
        OptionsTable.open();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the bindings and the reference are
        // released here; the components are destroyed as members. This also runs when
        // applyDesign() throws, so moduleUnloading() can come without a moduleLoaded() before it.
        if (m_bindings)
            m_bindings->moduleUnloading(*this);
        if (m_reference)
            *m_reference = nullptr;
        throw;
    }
}

void TJobsDM::applyDesign(const DataModuleSettings& settings)
{
    // Every component with its settings; nothing connects yet.
    JobsData.setAliasName(std::string(kAliasName));
    JobsData.setDatabaseName("JobsDB");
    JobsData.setSessionName("Default");
    JobsData.setLoginPrompt(true);
    // Left unset, connect() falls back to the standard search paths.
    if (settings.aliasFiles)
        JobsData.setAliasFiles(*settings.aliasFiles);
    JobsData.setOpener(settings.opener);
    JobsData.setLoginHandler(settings.loginPrompt);

    JobsTable.setDatabase(&JobsData);
    JobsTable.setTableName(std::string(kOrderTableName));
    JobsTable.setIndexFieldNames("DueDate");
    JobsTable.setFieldDefs(defsOf(jobFields()));
    JobsTable.setControlType(jobsControlType());
    JobsTable.setReadOptions(settings.readOptions);
    JobsDS.setDataSet(&JobsTable);

    OptionsTable.setDatabase(&JobsData);
    OptionsTable.setTableName(std::string(kOptionsTableName));
    OptionsTable.setFieldDefs(defsOf(optionFields()));
    OptionsTable.setReadOptions(settings.readOptions);
    OptionsDS.setDataSet(&OptionsTable);
}

TJobsDM::~TJobsDM()
{
    // Forms let go first, while the tables and sources they use still exist.
    if (m_bindings)
        m_bindings->moduleUnloading(*this);
    OptionsTable.close();
    JobsTable.close();
    JobsData.disconnect();
    // Another module may have taken the reference since; its entry must stay.
    if (m_reference && *m_reference == this)
        *m_reference = nullptr;
}

engine::DataSource* TJobsDM::findDataSource(const std::string& componentName)
{
    if (sameNameNoCase(componentName, JobsDS.name()))
        return &JobsDS;
    if (sameNameNoCase(componentName, OptionsDS.name()))
        return &OptionsDS;
    return nullptr;
}

engine::Field& TJobsDM::JobsTableField(std::string_view fieldName)
{
    if (auto* f = JobsTable.findField(fieldName))
        return *f;
    throw engine::EngineError("JobsTable: Field '" + std::string(fieldName) + "' not found");
}

engine::Field& TJobsDM::OptionsTableOptionName()
{
    return *OptionsTable.findField("OptionName");
}

engine::Field& TJobsDM::OptionsTableOptionValue()
{
    return *OptionsTable.findField("OptionValue");
}

} // namespace jobdata
