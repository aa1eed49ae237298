#include "BoxPolicy.h"

#include "ErrorText.h"
#include "FailureReport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace board {

void BoxPolicy::run(const std::string& caption, const std::string& text, BoxHost::Kind kind,
                    const std::string& identity, const std::string& cause)
{
    bool opened = false;
    BoxHost::Id mine = 0;
    m_host.run(caption, text, kind, [&](BoxHost::Id id) {
        opened = true;
        mine = id;
        m_open.push_back({id, kind, identity, cause, text});
    });
    if (opened)
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [mine](const Open& o) { return o.id == mine; }),
                     m_open.end());
}

void BoxPolicy::information(const std::string& text)
{
    run(m_title, text, BoxHost::Kind::Information, {}, {});
}

void BoxPolicy::escaped(const std::exception* failure)
{
    if (failure) {
        const FailureReport report = failureReport(*failure, std::string());
        error(report.message, report.detail, report.identity);
    } else {
        const std::string message = "Unknown failure";
        error(message, {}, "text:" + message);
    }
}

std::string BoxPolicy::errorText(const std::string& message, const std::string& detail)
{
    const std::string text = runtimeMessage(message);
    return detail.empty() ? text : text + '\n' + detail;
}

void BoxPolicy::error(const std::string& message, const std::string& detail, const std::string& identity,
                      const std::string& cause)
{
    const std::string text = errorText(message, detail);
    for (Open& open : m_open)
        if (open.kind == BoxHost::Kind::Error && open.identity == identity) {
            if (open.text != text) {
                open.text = text;
                m_host.setText(open.id, text);
            }
            return;
        }
    run(m_title, text, BoxHost::Kind::Error, identity, cause);
}

void BoxPolicy::closeErrors(const std::string& cause)
{
    std::vector<BoxHost::Id> closing;
    for (const Open& open : m_open)
        if (open.kind == BoxHost::Kind::Error && open.cause == cause)
            closing.push_back(open.id);
    for (const BoxHost::Id id : closing)
        m_host.close(id);
}

std::string BoxPolicy::applicationErrorText(const std::string& className, const std::string& module,
                                            std::uintptr_t address, const std::string& message,
                                            const std::string& detail)
{
    // The address in upper-case hex, at least eight digits.
    char where[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(where, sizeof where, "%08" PRIXPTR, address);
    std::string text = "Exception " + className + " in module " + module + " at " + where + ".\n"
        + startupMessage(message);
    if (!detail.empty())
        text += '\n' + detail;
    return text;
}

void BoxPolicy::applicationError(const std::string& className, const std::string& module, std::uintptr_t address,
                                 const std::string& message, const std::string& detail)
{
    run("Application Error", applicationErrorText(className, module, address, message, detail),
        BoxHost::Kind::Error, {}, {});
}

void BoxPolicy::closeAll()
{
    std::vector<BoxHost::Id> closing;
    for (const Open& open : m_open)
        closing.push_back(open.id);
    for (const BoxHost::Id id : closing)
        m_host.close(id);
}

} // namespace board
