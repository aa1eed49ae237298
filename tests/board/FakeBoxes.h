#pragma once

#include "BoxHost.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace boardtest {

// Boxes that wait only while `whileOpen` runs: that is where the event loop
// of a real box would deliver ticks, and where a test opens or closes others.
class FakeBoxes final : public board::BoxHost {
public:
    struct Shown {
        std::string caption;
        std::string text;
        Kind kind;
    };
    std::vector<Shown> shown;
    std::map<Id, std::string> textOf; // the open boxes' texts now
    std::vector<Id> closed;
    std::function<void(Id)> whileOpen;

    void run(const std::string& caption, const std::string& text, Kind kind,
             const std::function<void(Id)>& opened) override
    {
        const Id id = ++m_last;
        shown.push_back({caption, text, kind});
        textOf[id] = text;
        opened(id);
        if (auto hook = whileOpen) {
            whileOpen = nullptr; // the first box's loop only
            hook(id);
        }
        textOf.erase(id);
    }
    void setText(Id box, const std::string& text) override { textOf.at(box) = text; }
    void close(Id box) override { closed.push_back(box); }

private:
    Id m_last = 0;
};

} // namespace boardtest
