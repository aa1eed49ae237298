#pragma once

#include "DataModule.h"
#include "JobsDM.h"

#include <memory>

namespace board {
class Clock;
class ShellServices;
class TActiveJobsForm;
}

namespace widgets {
class FormWindow;
}

namespace app {

// The program's global objects, created and destroyed here and nowhere else,
// in the system's order: the board, then the data module; at the end the
// data module, then the board, then the band colour texts. The process-wide
// references `ActiveJobsForm` and `JobsDM` follow them; the bindings the
// board leaves waiting for the module live here, as long as both.
class ProgramObjects {
public:
    ProgramObjects();
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // Builds the board in its window (its timer started, its bindings
    // waiting) and sets `ActiveJobsForm`. Throws as the board's creation does.
    board::TActiveJobsForm& createBoard(board::ShellServices& shell, const board::Clock* clock = nullptr);
    // Builds the data module, which binds the waiting board and opens the
    // tables. `JobsDM` is set as its creation begins and emptied if it fails.
    jobdata::TJobsDM& createDataModule(jobdata::DataModuleSettings settings);
    // Lets go of what exists, in the order above; safe to repeat.
    void destroy();

    board::TActiveJobsForm* board() const;
    widgets::FormWindow* window() const { return m_window.get(); }
    jobdata::TJobsDM* dataModule() const { return m_module.get(); }
    jobdata::PendingBindings& bindings() { return m_bindings; }

private:
    // Declared first, so that it outlives the board and the module.
    jobdata::PendingBindings m_bindings;
    std::unique_ptr<widgets::FormWindow> m_window;
    std::unique_ptr<jobdata::TJobsDM> m_module;
};

} // namespace app
