#include "WindowClass.h"

#include "ResourceIds.h"

namespace win32 {

void registerWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background, ClassIcon icon)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (icon == ClassIcon::Program) {
        // The program's own icon: large for Alt+Tab, small (its 16-pixel
        // image rather than the large one shrunk) for the taskbar and captions.
        wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(JOBBOARD_ICON_ID));
        wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(JOBBOARD_ICON_ID), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                   LR_SHARED));
    }
    RegisterClassExW(&wc);
}

} // namespace win32
