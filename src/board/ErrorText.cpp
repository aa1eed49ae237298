/*
 * Shapes messages and paths for display, each function from its argument alone.
 */
#include "ErrorText.h"

#include <cctype>

namespace board {

std::string startupMessage(const std::string& message)
{
    if (!message.empty() && message.back() == '.')
        return message;
    return message + ".";
}

std::string runtimeMessage(const std::string& message)
{
    // The casts compare bytes as unsigned, so a message ending in an accented UTF-8 letter counts
    // as above '.' and gets its period, while one ending in '!' or ')' stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string titleFromExecutable(const std::string& path)
{
    std::string name = fileNameOf(path);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

} // namespace board
