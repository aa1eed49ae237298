/*
 * Gives tests scratch folders that go with their object, and writes files into them byte for byte.
 */
#include "TempFolder.h"

#include "NativePath.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    std::random_device random;
    for (int i = 0; i < 100 && m_path.empty(); ++i) {
        const fs::path candidate = fs::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        // create_directory returns false when the folder is already there, so a taken name leads
        // to another draw, up to 100 in all.
        if (fs::create_directory(candidate))
            m_path = candidate;
    }
    if (m_path.empty())
        throw std::runtime_error("cannot make a temporary folder for " + prefix);
}

std::string TempFolder::file(const std::string& name) const
{
    return paradox::utf8FromPath(m_path / paradox::pathFromUtf8(name));
}

TempFolder::~TempFolder()
{
    // With an error_code a file system error is dropped; thrown out of a destructor it would end
    // the program.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + paradox::utf8FromPath(file));
}

} // namespace testsupport
