#include "Database.h"

#include "EngineError.h"

namespace engine {

Database::Database(std::string componentName)
    : m_name(std::move(componentName))
{
}

void Database::connect()
{
    if (m_connected)
        return;
    const std::vector<std::string> files = m_aliasFiles ? *m_aliasFiles : AliasConfig::searchPaths();
    Alias alias = AliasConfig::find(m_alias, files);
    // Only an alias that names a user asks for a login; a Paradox alias names none.
    if (m_loginPrompt && alias.params.count("USER NAME")) {
        const auto login = m_prompt ? m_prompt(m_databaseName) : std::nullopt;
        if (!login)
            throw EngineError("Cannot connect to database '" + m_databaseName + "'");
    }
    m_resolved = std::move(alias);
    m_connected = true;
}

} // namespace engine
