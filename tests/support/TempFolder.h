#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Its name starts with `prefix` and
// ends in random digits until it is one nobody has, so tests running side by
// side never share one (the same way on every system: there is no mkdtemp on
// Windows).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "jobboard-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // A file or folder inside it, by name (UTF-8), as a UTF-8 path.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Writes text to a file as bytes, making its folders first; throws when it cannot.
void writeText(const std::filesystem::path& file, const std::string& text);

} // namespace testsupport
