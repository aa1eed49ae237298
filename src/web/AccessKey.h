#pragma once

#include <string>
#include <string_view>

namespace web {

// The access key a request must carry when the program is given one
// (--key-file): in the X-Access-Key header, in the jobboard_key cookie, or
// once in the `key` query parameter of a page's address (the answer then
// sets the cookie). Compared in constant time.
class AccessKey {
public:
    explicit AccessKey(std::string key) : m_key(std::move(key)) {}

    // The key in the file's first line, without surrounding blanks. Throws
    // std::runtime_error saying why when the file cannot be read or holds no key.
    static AccessKey fromFile(const std::string& path);

    // Whether `given` is the key. Its time depends on the lengths only,
    // never on where the two first differ.
    bool matches(std::string_view given) const;

    const std::string& text() const { return m_key; }

private:
    std::string m_key;
};

// Whether two texts are equal, in a time that does not depend on their contents.
bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace web
