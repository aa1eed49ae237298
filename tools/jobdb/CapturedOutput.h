#pragma once

#include <mutex>
#include <streambuf>
#include <string>

namespace jobdb {

// Keeps what is written through it, from every stream that writes through
// it, in the order written: standard output and standard error in one text.
// The text may be taken from another thread while a command writes (the
// read watchdog, giving up, takes it).
class CapturedOutput final : public std::streambuf {
public:
    std::string text() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

} // namespace jobdb
