#include "Escaped.h"

namespace win32 {

namespace {

EscapeReport& report()
{
    static EscapeReport r;
    return r;
}

} // namespace

void setEscapeReport(EscapeReport r)
{
    report() = std::move(r);
}

void reportEscaped(const std::exception* failure)
{
    // A report that fails itself has nowhere left to go.
    try {
        if (report())
            report()(failure);
    } catch (...) {
    }
}

} // namespace win32
