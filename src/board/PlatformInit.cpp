/*
 * Holds a COM apartment open for the object's lifetime on Windows.
 */
#include "PlatformInit.h"

#ifdef _WIN32
#include <objbase.h>
#endif

namespace board {

PlatformInit::PlatformInit()
{
#ifdef _WIN32
    // S_FALSE (already initialised on this thread) also succeeds and needs its matching
    // CoUninitialize.
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
#endif
}

PlatformInit::~PlatformInit()
{
#ifdef _WIN32
    if (m_initialised)
        CoUninitialize();
#endif
}

} // namespace board
