#pragma once

#include <cstdint>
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

// The bindings of the program's forms to data modules. The program keeps one
// for as long as its forms and modules live; a module is told of it in its
// settings, a form when it is built.
class PendingBindings {
public:
    using Bind = std::function<void(engine::DataSource*)>;
    using Id = std::uint64_t;

    // Waits for the module `moduleName` (matched without regard to case) and
    // then hands `bind` its component `componentName` (null if it has none).
    // The id names the binding for remove().
    Id add(std::string moduleName, std::string componentName, Bind bind);
    // Drops a binding, waiting or made: it is never called again.
    void remove(Id id);
    // A module's design has been read: every binding waiting for it is made.
    void moduleLoaded(DataModule& module);
    // A module is going: bindings to it are undone (handed null).
    void moduleUnloading(DataModule& module);
    std::size_t waiting() const { return m_pending.size(); }

private:
    struct Binding {
        Id id;
        std::string module;
        std::string component;
        Bind bind;
    };
    std::vector<Binding> m_pending;
    std::vector<Binding> m_made;
    Id m_nextId = 1;
};

// A binding held for as long as its owner lives: a form that goes away takes
// its binding with it, so a module built or let go later never calls it.
class ScopedBinding {
public:
    ScopedBinding(PendingBindings& bindings, PendingBindings::Id id) : m_bindings(&bindings), m_id(id) {}
    ~ScopedBinding() { reset(); }
    ScopedBinding(const ScopedBinding&) = delete;
    ScopedBinding& operator=(const ScopedBinding&) = delete;

    void reset();

private:
    PendingBindings* m_bindings = nullptr;
    PendingBindings::Id m_id = 0;
};

bool sameNameNoCase(const std::string& a, const std::string& b);

} // namespace jobdata
