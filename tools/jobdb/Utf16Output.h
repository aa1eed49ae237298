#pragma once

#include "CapturedOutput.h"
#include "LineEnd.h"
#include "ReadWatchdog.h"

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace jobdb {

// How lines end in a UTF-16 output file (a setup program reads jobdb's output
// that way, as its own code page would garble a folder named with other
// letters).
inline constexpr std::string_view kUtf16LineEnd = kPlatformLineEnd;

// The UTF-8 text as UTF-16LE bytes after a byte-order mark, each line feed
// not already after a carriage return written as `lineEnd`. A byte that does
// not belong to a well-formed UTF-8 sequence becomes U+FFFD.
std::string utf16LittleEndian(std::string_view utf8, std::string_view lineEnd);

// Writes the text to `path` (UTF-8) that way, with kUtf16LineEnd, replacing
// what the file held. Throws std::runtime_error when it cannot.
void writeUtf16File(const std::string& path, std::string_view utf8);

// jobdb's output bound for a UTF-16 file: the command writes both its
// streams to stream(); write() then puts what it wrote into the file. When
// the read watchdog gives up, the watchdog from giveUp() has it written
// there with its message after it before the process ends.
class Utf16OutputFile {
public:
    explicit Utf16OutputFile(std::string path) : m_path(std::move(path)) {}
    Utf16OutputFile(const Utf16OutputFile&) = delete;
    Utf16OutputFile& operator=(const Utf16OutputFile&) = delete;

    std::ostream& stream() { return m_stream; }
    // Throws std::runtime_error when the file cannot be written.
    void write() const;
    // What was written, then the watchdog's message, into the file; the
    // message on standard error when the file cannot be written.
    void writeGivingUp(const std::string& message) const;
    // What the read watchdog does here: writeGivingUp(), then exit status 1.
    ReadWatchdog::GiveUp giveUp(std::chrono::milliseconds limit) const;

private:
    std::string m_path;
    CapturedOutput m_captured;
    std::ostream m_stream{&m_captured};
};

} // namespace jobdb
