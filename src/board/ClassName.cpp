/*
 * Reads an exception's dynamic type name, demangles it and keeps what follows the last "::".
 */
#include "ClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace board {

std::string className(const std::exception& e)
{
    const char* raw = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name stands in.
    const std::string name = status == 0 && demangled ? demangled.get() : raw;
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

} // namespace board
