/*
 * Connects controls to data sources of modules that come and go. A binding waits in one list,
 * moves to the other when its module loads, and moves back when the module unloads, so a module
 * built again under the same name is bound again.
 */
#include "DataModule.h"

#include "AsciiCase.h"

#include <algorithm>

namespace jobdata {

bool sameNameNoCase(const std::string& a, const std::string& b)
{
    return text::equalsIgnoringAsciiCase(a, b);
}

// Does not look for a module already loaded: such a binding waits for the next moduleLoaded() of
// that name.
PendingBindings::Id PendingBindings::add(std::string moduleName, std::string componentName, Bind bind)
{
    const Id id = m_nextId++;
    m_pending.push_back({id, std::move(moduleName), std::move(componentName), std::move(bind)});
    return id;
}

void PendingBindings::remove(Id id)
{
    // The binding may be in either list, so both are searched; an unknown id changes nothing.
    const auto named = [id](const Binding& b) { return b.id == id; };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), named), m_pending.end());
    m_made.erase(std::remove_if(m_made.begin(), m_made.end(), named), m_made.end());
}

void ScopedBinding::reset()
{
    if (m_bindings)
        m_bindings->remove(m_id);
    // Cleared so that a second call, such as the destructor's after an explicit reset(), does
    // nothing.
    m_bindings = nullptr;
}

void PendingBindings::moduleLoaded(DataModule& module)
{
    std::vector<Binding> ready;
    // The matching bindings gather at the end, both parts keeping their order. They leave
    // m_pending before any bind runs, so a bind that adds a binding does not disturb this loop.
    auto it = std::stable_partition(m_pending.begin(), m_pending.end(),
                                    [&](const Binding& b) { return !sameNameNoCase(b.module, module.name()); });
    std::move(it, m_pending.end(), std::back_inserter(ready));
    m_pending.erase(it, m_pending.end());
    for (auto& b : ready) {
        // A null component still counts as made and is looked up again only after the module
        // unloads and loads.
        b.bind(module.findDataSource(b.component));
        m_made.push_back(std::move(b));
    }
}

void PendingBindings::moduleUnloading(DataModule& module)
{
    auto it = std::stable_partition(m_made.begin(), m_made.end(),
                                    [&](const Binding& b) { return !sameNameNoCase(b.module, module.name()); });
    for (auto b = it; b != m_made.end(); ++b) {
        b->bind(nullptr);
        m_pending.push_back(std::move(*b));
    }
    m_made.erase(it, m_made.end());
}

} // namespace jobdata
