#pragma once

#include <functional>
#include <optional>
#include <string>

namespace board {

// The show state the system asks for when it starts the program.
enum class ShowState { Normal, Maximized, MinimizedNoActivate };

// Where the requested show state comes from. On Windows it is the
// process's start-up information (show command 3 maximised, 7 minimised
// without activation). Elsewhere nothing starts programs that way, so the
// launcher says it in JOBBOARD_SHOW_STATE: "maximized", "minimized" or
// "normal" (unset or anything else: normal).
class ShowStateSource {
public:
    virtual ~ShowStateSource() = default;
    virtual ShowState requested() const = 0;
};

class SystemShowState final : public ShowStateSource {
public:
    ShowState requested() const override;
};

// Reads the environment variable's text; used by SystemShowState off Windows.
ShowState showStateFromText(const std::optional<std::string>& text);

} // namespace board
