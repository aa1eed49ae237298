#pragma once

#include <filesystem>
#include <string>
#ifdef _WIN32
#include <string_view>
#endif

namespace paradox {

// Paths travel through the program as UTF-8 text: an alias file's Path=, a
// command-line word, a folder named in a message. These turn that text into
// the operating system's path and back.
//
// On Windows a std::filesystem::path holds UTF-16, and its std::string
// constructor and string() go through the ANSI code page, which holds few
// of the letters a folder may be named with ("Aufträge" outside code page
// 1252, any name outside the one the machine is set to). Every path built
// from text or shown as text goes through here, so a file is opened through
// the wide-character calls and named in UTF-8. Elsewhere paths are bytes and
// pass through unchanged.

// The path the text names. On Windows, text that is not UTF-8 at all is read
// in the ANSI code page, as it was before, so an alias file saved in that
// code page still finds its folder.
std::filesystem::path pathFromUtf8(const std::string& text);
// The path as UTF-8 text.
std::string utf8FromPath(const std::filesystem::path& path);

// `name` inside `folder`, with a separator only where one is needed; a UNC
// folder (\\server\share\...) keeps its prefix.
std::string joinPath(const std::string& folder, const std::string& name);
// The folder a file lies in; "." for a bare name.
std::string folderOf(const std::string& path);
// The last part of a path; that part without its extension; the extension
// with its dot ("" when none).
std::string fileNameOf(const std::string& path);
std::string stemOf(const std::string& path);
std::string extensionOf(const std::string& path);

#ifdef _WIN32
// Text from the wide-character calls (the command line, the environment, a
// window's text) as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view wide);
// UTF-8 text for the wide-character calls; bytes that are not UTF-8 become
// U+FFFD.
std::wstring wideFromUtf8(std::string_view text);
#endif

} // namespace paradox
