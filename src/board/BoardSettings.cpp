#include "BoardSettings.h"

#include "AliasConfig.h"
#include "IniFile.h"
#include "AsciiCase.h"

#include <exception>

namespace board {

namespace {

constexpr const char* kSection = "JobBoard";

void readYesNo(const engine::IniFile& ini, const char* key, bool& value, BoardSettings& settings)
{
    const auto text = ini.value(kSection, key);
    if (!text)
        return;
    const std::string word = text::asciiUpperCopy(*text);
    if (word == "YES" || word == "TRUE" || word == "1" || word == "ON")
        value = true;
    else if (word == "NO" || word == "FALSE" || word == "0" || word == "OFF")
        value = false;
    else
        settings.problems.push_back(std::string(key) + "=" + *text + " is not yes or no");
}

void readSeconds(const engine::IniFile& ini, const char* key, int most, int& value, BoardSettings& settings)
{
    const auto text = ini.value(kSection, key);
    if (!text)
        return;
    long long n = 0;
    bool digits = !text->empty() && text->size() <= 9;
    for (const char c : *text) {
        digits = digits && c >= '0' && c <= '9';
        n = n * 10 + (c - '0');
    }
    if (digits && n <= most)
        value = static_cast<int>(n);
    else
        settings.problems.push_back(std::string(key) + "=" + *text + " is not a whole number of seconds from 0 to "
                                    + std::to_string(most));
}

} // namespace

BoardSettings BoardSettings::load(const std::vector<std::string>& files)
{
    BoardSettings settings;
    for (const std::string& file : files) {
        std::optional<std::string> text;
        try {
            text = engine::AliasConfig::readFile(file);
        } catch (const std::exception& e) {
            settings.problems.push_back(e.what());
            continue;
        }
        if (!text)
            continue;
        const engine::IniFile ini = engine::IniFile::parse(*text);
        if (!ini.hasSection(kSection))
            continue;
        settings.file = file;
        readYesNo(ini, "KeepScreenAwake", settings.keepScreenAwake, settings);
        readSeconds(ini, "HidePointerAfter", 3600, settings.hidePointerAfterSeconds, settings);
        break;
    }
    return settings;
}

BoardSettings BoardSettings::load()
{
    return load(engine::AliasConfig::searchPaths());
}

} // namespace board
