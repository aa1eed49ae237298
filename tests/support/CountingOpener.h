#pragma once

#include "ByteSource.h"
#include "NativePath.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Passes every request on to another opener (the file system by default) and
// counts, per file name, how often a file was opened, and how often a folder
// was listed: what a reader pays for each look at the data folder.
class CountingOpener final : public paradox::SourceOpener {
public:
    explicit CountingOpener(const paradox::SourceOpener& inner = paradox::fileOpener()) : m_inner(inner) {}

    std::unique_ptr<paradox::ByteSource> open(const std::string& path) const override
    {
        ++opensByName[paradox::fileNameOf(path)];
        return m_inner.open(path);
    }
    bool exists(const std::string& path) const override { return m_inner.exists(path); }
    std::vector<std::string> list(const std::string& folder) const override
    {
        ++listings;
        return m_inner.list(folder);
    }

    int opensOf(const std::string& fileName) const
    {
        const auto it = opensByName.find(fileName);
        return it == opensByName.end() ? 0 : it->second;
    }
    int opens() const
    {
        int n = 0;
        for (const auto& [name, count] : opensByName)
            n += count;
        return n;
    }
    void reset()
    {
        opensByName.clear();
        listings = 0;
    }

    mutable std::map<std::string, int> opensByName;
    mutable int listings = 0;

private:
    const paradox::SourceOpener& m_inner;
};

} // namespace testsupport
