#pragma once

#include "AliasConfig.h"
#include "ByteSource.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Asks the user for a login; nullopt when cancelled.
struct Login {
    std::string user;
    std::string password;
};
using LoginPrompt = std::function<std::optional<Login>(const std::string& databaseName)>;

// A connection to a job database through an alias. Connecting looks the
// alias up and checks its folder; tables then open by file name inside it.
class Database {
public:
    explicit Database(std::string componentName);

    const std::string& name() const { return m_name; }
    void setAliasName(std::string alias) { m_alias = std::move(alias); }
    void setDatabaseName(std::string name) { m_databaseName = std::move(name); }
    void setSessionName(std::string name) { m_sessionName = std::move(name); }
    void setLoginPrompt(bool on) { m_loginPrompt = on; }
    // Where alias files are looked for; the standard places unless set.
    void setAliasFiles(std::vector<std::string> files) { m_aliasFiles = std::move(files); }
    void setLoginHandler(LoginPrompt prompt) { m_prompt = std::move(prompt); }
    // Where table files come from; the real file system unless a test says otherwise.
    void setOpener(const paradox::SourceOpener* opener) { m_opener = opener; }

    const std::string& aliasName() const { return m_alias; }
    const std::string& databaseName() const { return m_databaseName; }
    const std::string& sessionName() const { return m_sessionName; }

    // Throws EngineError.
    void connect();
    void disconnect() { m_connected = false; }
    bool connected() const { return m_connected; }
    const Alias& alias() const { return m_resolved; }
    const std::string& folder() const { return m_resolved.path; }
    const paradox::SourceOpener& opener() const { return m_opener ? *m_opener : paradox::fileOpener(); }

private:
    std::string m_name;
    std::string m_alias;
    std::string m_databaseName;
    std::string m_sessionName = "Default";
    bool m_loginPrompt = true;
    std::optional<std::vector<std::string>> m_aliasFiles;
    LoginPrompt m_prompt;
    const paradox::SourceOpener* m_opener = nullptr;
    Alias m_resolved;
    bool m_connected = false;
};

} // namespace engine
