/*
 * Shows a small window that asks for a user name and password, and holds its caller until it is
 * answered. askLogin() builds the window and its controls, then runs a nested message loop until
 * LoginWindow, which receives the window's messages, sets done. The fields are read after the loop
 * and before the window is destroyed, so closing it is left to askLogin().
 */
#include "Win32LoginDialog.h"

#include "GdiFonts.h"
#include "MessagePump.h"
#include "NativePath.h"
#include "ScreenScale.h"
#include "WindowClass.h"

#include <vector>

namespace win32 {

namespace {

const wchar_t* const kClassName = L"JobBoardLogin";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
constexpr int kUserId = 101;
constexpr int kPasswordId = 102;

struct LoginWindow {
    HWND m_hwnd = nullptr;
    bool done = false;
    bool accepted = false;

    bool handle(UINT message, WPARAM wParam, LPARAM, LRESULT&)
    {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            finish(LOWORD(wParam) == IDOK);
            return true;
        }
        if (message == WM_CLOSE) {
            finish(false);
            return true;
        }
        return false;
    }
    // The answer is stored before done, which ends the loop in askLogin(). The wake is for that
    // loop, so that it looks at done again.
    void finish(bool ok)
    {
        accepted = ok;
        done = true;
        MessagePump::wake();
    }
};

std::string textOf(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    // One character more for the terminator, which GetWindowTextW writes and the resize drops:
    // "abc" needs 4 and ends as 3. An empty field gives an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    const std::string utf8 = paradox::utf8FromWide(text);
    // Only after the conversion, which reads this buffer. Unlike a plain fill, SecureZeroMemory
    // isn't optimised away.
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    return utf8;
}

} // namespace

std::optional<engine::Login> askLogin(const std::string& databaseName)
{
    // A dialog: no icon in its caption.
    registerWindowClass(kClassName, &ownedWindowProc<LoginWindow>, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        ClassIcon::None);
    // Declared before the window and so alive until after DestroyWindow: WM_SETFONT makes no copy,
    // and the controls go on using the font.
    const GdiFonts fonts;
    const board::FontSpec spec = GdiFonts::messageFont();
    const HFONT font = fonts.font(spec);
    const int line = fonts.height(spec) + 10;

    const int width = forScreen(300), labelWidth = forScreen(80), margin = forScreen(12);
    const int buttonWidth = forScreen(75), buttonHeight = forScreen(23), gap = forScreen(6);
    // Three text rows, then the buttons against the bottom margin. With a margin of 12, a line of
    // 26 and buttons 23 high, the height is 36 + 104 = 140, the password field spans 64 to 86 and
    // the buttons start at 105.
    const int height = margin * 3 + line * 4;
    RECT frame{0, 0, width, height};
    // The layout is in client pixels; this adds the caption and border around it. The left and top
    // come out negative, so the outer size is a difference.
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const int outerWidth = frame.right - frame.left, outerHeight = frame.bottom - frame.top;

    LoginWindow login;
    CreateWindowExW(kExStyle, kClassName, L"Database Login", kStyle, (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, outerWidth, outerHeight, GetActiveWindow(),
                    nullptr, GetModuleHandleW(nullptr), &login);
    if (!login.m_hwnd)
        return std::nullopt;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    std::vector<HWND> controls;
    const auto add = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h, int id) {
        const HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, login.m_hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    const int editWidth = width - 2 * margin - labelWidth;
    // SS_NOPREFIX shows an & in the database's name as it is, not as an underline.
    add(L"STATIC", L"Database: " + paradox::wideFromUtf8(databaseName), SS_LEFT | SS_NOPREFIX, margin, margin,
        width - 2 * margin, line - 6, 0);
    // The & key of a label moves to the next control that takes the focus, so each label is
    // created just before its field. The order of creation is also the Tab order.
    add(L"STATIC", L"&User Name:", SS_LEFT, margin, margin + line + 3, labelWidth, line - 6, 0);
    const HWND user = add(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, margin + labelWidth, margin + line,
                          editWidth, line - 4, kUserId);
    add(L"STATIC", L"&Password:", SS_LEFT, margin, margin + 2 * line + 3, labelWidth, line - 6, 0);
    const HWND password = add(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD,
                              margin + labelWidth, margin + 2 * line, editWidth, line - 4, kPasswordId);
    const int buttonsTop = height - margin - buttonHeight;
    add(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, width - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth,
        buttonHeight, IDOK);
    add(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, width - margin - buttonWidth, buttonsTop, buttonWidth,
        buttonHeight, IDCANCEL);

    MessagePump::addDialog(login.m_hwnd);
    ShowWindow(login.m_hwnd, SW_SHOW);
    SetForegroundWindow(login.m_hwnd);
    SetFocus(user);
    MessagePump::runUntil([&login] { return login.done; });
    MessagePump::removeDialog(login.m_hwnd);

    std::optional<engine::Login> result;
    // accepted starts false, so an end of the loop without OK gives nullopt. OK with empty fields
    // still gives a Login, with empty strings.
    if (login.accepted)
        result = engine::Login{textOf(user), textOf(password)};
    SetWindowTextW(password, L""); // the password leaves no copy in the control
    DestroyWindow(login.m_hwnd);
    return result;
}

} // namespace win32
