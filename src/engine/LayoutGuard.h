#pragma once

#include "ByteSource.h"
#include "TableHeader.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Stands between a table's store and the opener it reads through. While a
// refresh is watched, the open of the table's file first reads its header
// and, when the header no longer describes the records as the table was
// bound to them, refuses the open with LayoutMoved: the store's refresh then
// fails before it has read anything, and the store keeps the rows it holds.
// The table opens the new layout apart and keeps its last good rows should
// that fail. The look costs one read of the header in the refresh's own
// open; an unchanged table is still opened once.
class LayoutGuard final : public paradox::SourceOpener {
public:
    struct LayoutMoved : std::exception {
        const char* what() const noexcept override { return "the table's layout changed"; }
    };

    void setInner(const paradox::SourceOpener* inner) { m_inner = inner; }

    // Watches the opens of `path` against `bound` while the object lives.
    class Watch {
    public:
        Watch(LayoutGuard& guard, const std::string& path, const paradox::TableHeader& bound);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        LayoutGuard& m_guard;
    };

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override;
    bool exists(const std::string& path) const override { return m_inner->exists(path); }
    std::vector<std::string> list(const std::string& folder) const override { return m_inner->list(folder); }

private:
    const paradox::SourceOpener* m_inner = nullptr;
    std::string m_path;                          // the watched file; empty: none
    const paradox::TableHeader* m_bound = nullptr;
};

} // namespace engine
