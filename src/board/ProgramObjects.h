#pragma once

#include "ActiveJobsForm.h"
#include "BandColours.h"
#include "DataModule.h"
#include "JobsDM.h"

#include <memory>

namespace board {

class Clock;
class ShellServices;

// The program's global objects, created and destroyed here and nowhere else,
// in the system's order: the board, then the data module; at the end the
// data module, then the board, then the band colour texts. The process-wide
// references `ActiveJobsForm` and `JobsDM` follow them; the bindings the
// board leaves waiting for the module live here, as long as both.
//
// `Window` is the platform's window of the board: built from the shell, the
// waiting bindings and the clock, it builds the form over itself (form()).
template <class Window>
class ProgramObjects {
public:
    ProgramObjects() = default;
    ~ProgramObjects() { destroy(); }
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // Builds the board in its window (its timer started, its bindings
    // waiting) and sets `ActiveJobsForm`. Throws as the board's creation does.
    TActiveJobsForm& createBoard(ShellServices& shell, const Clock* clock = nullptr)
    {
        m_window = std::make_unique<Window>(shell, m_bindings, clock);
        ActiveJobsForm = &m_window->form();
        return m_window->form();
    }
    // Builds the data module, which binds the waiting board and opens the
    // tables. `JobsDM` is set as its creation begins and emptied if it fails.
    jobdata::TJobsDM& createDataModule(jobdata::DataModuleSettings settings)
    {
        settings.bindings = &m_bindings;
        settings.reference = &jobdata::JobsDM;
        m_module = std::make_unique<jobdata::TJobsDM>(std::move(settings));
        return *m_module;
    }
    // Lets go of what exists, in the order above; safe to repeat.
    void destroy()
    {
        // The module first: its tables and connection close and its bindings
        // are undone while the board still exists; then the board, whose
        // timer stops.
        m_module.reset();
        ActiveJobsForm = nullptr;
        m_window.reset();
        BandColours.release();
    }

    TActiveJobsForm* board() const { return m_window ? &m_window->form() : nullptr; }
    Window* window() const { return m_window.get(); }
    jobdata::TJobsDM* dataModule() const { return m_module.get(); }
    jobdata::PendingBindings& bindings() { return m_bindings; }

private:
    // Declared first, so that it outlives the board and the module.
    jobdata::PendingBindings m_bindings;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<jobdata::TJobsDM> m_module;
};

} // namespace board
