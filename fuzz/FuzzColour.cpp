// A colour text from the fuzzer's bytes. A text that converts gives a value
// whose identifier, and whose decimal form, convert back to it; one that does
// not raises the conversion error quoting the text as given.
#include "ColourText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    board::ColourValue value = 0;
    try {
        value = board::colourFromText(text);
    } catch (const board::EConvertError& e) {
        // (what() ends at a NUL, so only texts without one are compared.)
        if (text.find('\0') == std::string::npos && e.what() != "'" + text + "' is not a valid integer value")
            __builtin_trap();
        return 0;
    }
    const std::string identifier = board::colourIdentifier(value);
    if (!identifier.empty() && board::colourFromText(identifier) != value)
        __builtin_trap();
    if (board::colourFromText(std::to_string(value)) != value)
        __builtin_trap();
    return 0;
}
