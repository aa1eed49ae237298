#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace board {

// The platform's modal message box: a caption, a text shown as written (its
// line breaks kept), an icon by kind and one OK button that Enter and Escape
// press, centred on the screen.
class BoxHost {
public:
    using Id = std::uint64_t;
    enum class Kind { Information, Error };

    virtual ~BoxHost() = default;
    // Shows a box and waits for its answer in an event loop of its own,
    // which goes on delivering every other event, timer ticks included: the
    // board is entered again while the box waits. `opened` is told the box's
    // id before the wait begins.
    virtual void run(const std::string& caption, const std::string& text, Kind kind,
                     const std::function<void(Id)>& opened) = 0;
    // A box still open takes new text, and is centred again.
    virtual void setText(Id box, const std::string& text) = 0;
    // Closes a box still open as if it had been answered.
    virtual void close(Id box) = 0;
};

} // namespace board
