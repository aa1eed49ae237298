#pragma once

#include <optional>
#include <string>
#include <vector>

namespace web {

// The command line of jobboard-web:
//   jobboard-web [--listen ADDR:PORT] [--key-file FILE]
struct WebOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::optional<std::string> keyFile;
};

// The options, or nothing with `error` saying what is wrong (usage included).
std::optional<WebOptions> parseWebOptions(const std::vector<std::string>& args, std::string& error);

// Splits "ADDR:PORT" ("[v6]:PORT" for an IPv6 address); false when it is not one.
bool parseListen(const std::string& text, std::string& host, int& port);

inline constexpr const char* kWebUsage = "usage: jobboard-web [--listen ADDR:PORT] [--key-file FILE]\n";

} // namespace web
