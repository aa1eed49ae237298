/*
 * Reads the command line word by word into WebOptions, whose defaults stand for whatever is not
 * given; parseListen takes ADDR:PORT apart. The first thing wrong ends the reading with a message
 * and the usage. args must begin at the first option, as a program name would be refused as an
 * unknown one.
 */
#include "WebOptions.h"

namespace web {

bool parseListen(const std::string& text, std::string& host, int& port)
{
    // The last colon, since an IPv6 address has its own: [::1]:8080 splits into [::1] and 8080.
    const auto colon = text.rfind(':');
    // The last test allows the colon and five digits at most, so value below stays within 99999
    // and cannot overflow.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() - colon > 6)
        return false;
    std::string address = text.substr(0, colon);
    if (address.front() == '[') {
        if (address.size() < 3 || address.back() != ']')
            return false;
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string::npos) {
        return false; // an IPv6 address goes in brackets
    }
    int value = 0;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    // Set only now, so a refused text leaves host and port as they were.
    host = address;
    port = value;
    return true;
}

std::optional<WebOptions> parseWebOptions(const std::vector<std::string>& args, std::string& error)
{
    WebOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word != "--listen" && word != "--key-file") {
            error = "jobboard-web: unknown option \"" + word + "\"\n" + kWebUsage;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "jobboard-web: " + word + " wants a value\n" + kWebUsage;
            return std::nullopt;
        }
        // The next word is the value whatever it looks like, and an option given twice keeps its
        // last value.
        const std::string& value = args[++i];
        if (word == "--listen") {
            if (!parseListen(value, options.host, options.port)) {
                error = "jobboard-web: --listen wants ADDR:PORT (a port from 1 to 65535), not \"" + value + "\"\n"
                    + kWebUsage;
                return std::nullopt;
            }
        } else {
            options.keyFile = value;
        }
    }
    return options;
}

} // namespace web
