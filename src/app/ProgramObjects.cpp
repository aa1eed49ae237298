#include "ProgramObjects.h"

#include "ActiveJobsForm.h"
#include "BandColours.h"
#include "FormWindow.h"

namespace app {

ProgramObjects::ProgramObjects() = default;

ProgramObjects::~ProgramObjects()
{
    destroy();
}

board::TActiveJobsForm& ProgramObjects::createBoard(board::ShellServices& shell, const board::Clock* clock)
{
    m_window = std::make_unique<widgets::FormWindow>(shell, m_bindings, clock);
    board::ActiveJobsForm = &m_window->form();
    return m_window->form();
}

board::TActiveJobsForm* ProgramObjects::board() const
{
    return m_window ? &m_window->form() : nullptr;
}

jobdata::TJobsDM& ProgramObjects::createDataModule(jobdata::DataModuleSettings settings)
{
    settings.bindings = &m_bindings;
    settings.reference = &jobdata::JobsDM;
    m_module = std::make_unique<jobdata::TJobsDM>(std::move(settings));
    return *m_module;
}

void ProgramObjects::destroy()
{
    // The module first: its tables and connection close and its bindings are
    // undone while the board still exists; then the board, whose timer stops.
    m_module.reset();
    board::ActiveJobsForm = nullptr;
    m_window.reset();
    board::BandColours.release();
}

} // namespace app
