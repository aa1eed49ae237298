/*
 * Runs modal boxes and lets other code reach an open one by its id while run() waits in exec().
 */
#include "QtBoxHost.h"

#include "BoxDialog.h"

namespace widgets {

void QtBoxHost::run(const std::string& caption, const std::string& text, Kind kind,
                    const std::function<void(Id)>& opened)
{
    BoxDialog box(caption, text, kind == Kind::Error);
    const Id id = ++m_last;
    // Registered before opened() is called, so the callback can already pass the id to setText().
    m_open.emplace(id, &box);
    if (opened)
        opened(id);
    box.exec();
    // The box dies when run() returns; from here on its id finds nothing.
    m_open.erase(id);
}

void QtBoxHost::setText(Id box, const std::string& text)
{
    const auto it = m_open.find(box);
    if (it != m_open.end() && it->second)
        it->second->setText(text);
}

void QtBoxHost::close(Id box)
{
    const auto it = m_open.find(box);
    if (it != m_open.end() && it->second)
        it->second->reject();
}

} // namespace widgets
