#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class DataSource;
}

namespace jobdata {

// A container of data components known by its name. Forms bind their
// controls to "Module.Component" before the module exists; the bindings wait
// here and are resolved when a module of that name has been built.
class DataModule {
public:
    virtual ~DataModule() = default;
    virtual const std::string& name() const = 0;
    virtual engine::DataSource* findDataSource(const std::string& componentName) = 0;
};

class PendingBindings {
public:
    using Bind = std::function<void(engine::DataSource*)>;

    static PendingBindings& instance();

    // Waits for the module `moduleName` (matched without regard to case) and
    // then hands `bind` its component `componentName` (null if it has none).
    void add(std::string moduleName, std::string componentName, Bind bind);
    // A module's design has been read: every binding waiting for it is made.
    void moduleLoaded(DataModule& module);
    // A module is going: bindings to it are undone (handed null).
    void moduleUnloading(DataModule& module);
    std::size_t waiting() const { return m_pending.size(); }
    void clear() { m_pending.clear(); m_made.clear(); }

private:
    struct Binding {
        std::string module;
        std::string component;
        Bind bind;
    };
    std::vector<Binding> m_pending;
    std::vector<Binding> m_made;
};

bool sameNameNoCase(const std::string& a, const std::string& b);

} // namespace jobdata
