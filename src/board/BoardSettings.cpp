/*
 * Builds the board's settings from the alias files, starting from the defaults and overwriting
 * only what can be read. The alias look-up and the section search are separate passes over the
 * same list, so a failure in one does not stop the other. Values that do not parse are collected
 * as problem texts instead of being thrown.
 */
#include "BoardSettings.h"

#include "AliasConfig.h"
#include "AsciiCase.h"
#include "IniFile.h"
#include "JobSchema.h"
#include "WholeNumber.h"

#include <exception>

namespace board {

namespace {

constexpr const char* kSection = "JobBoard";

void readYesNo(const engine::IniFile& ini, const char* key, bool& value, BoardSettings& settings)
{
    // An absent key returns without a problem text, so the default in `value` stands; so it does
    // after an unknown word, which is reported.
    const auto written = ini.value(kSection, key);
    if (!written)
        return;
    // Upper-casing makes the match ignore ASCII case: "Yes" and "yes" both set true. The problem
    // text quotes the word as written.
    const std::string word = text::asciiUpperCopy(*written);
    if (word == "YES" || word == "TRUE" || word == "1" || word == "ON")
        value = true;
    else if (word == "NO" || word == "FALSE" || word == "0" || word == "OFF")
        value = false;
    else
        settings.problems.push_back(std::string(key) + "=" + *written + " is not yes or no");
}

void readSeconds(const engine::IniFile& ini, const char* key, int most, int& value, BoardSettings& settings)
{
    const auto written = ini.value(kSection, key);
    if (!written)
        return;
    if (const std::optional<int> seconds = text::wholeNumber(*written, 0, most))
        value = *seconds;
    else
        settings.problems.push_back(std::string(key) + "=" + *written + " is not a whole number of seconds from 0 to "
                                    + std::to_string(most));
}

} // namespace

BoardSettings BoardSettings::load(const std::vector<std::string>& files)
{
    BoardSettings settings;
    try {
        const engine::Alias alias = engine::AliasConfig::lookUp(std::string(jobdata::kAliasName), files);
        settings.dataFolder = alias.path;
        settings.readTimeoutSeconds = alias.readTimeoutSeconds;
    } catch (const std::exception&) {
        // The data module's open says what is wrong with the alias.
    }
    for (const std::string& file : files) {
        std::optional<std::string> text;
        try {
            text = engine::AliasConfig::readFile(file);
        } catch (const std::exception& e) {
            // An unreadable file is noted but does not end the search; a later file can still
            // supply the section.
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
        // The first file with the section settles it, even if keys are absent or bad there:
        // sections are not merged across files.
        break;
    }
    return settings;
}

BoardSettings BoardSettings::load()
{
    return load(engine::AliasConfig::searchPaths());
}

} // namespace board
