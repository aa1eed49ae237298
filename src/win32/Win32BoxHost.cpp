/*
 * Shows modal message boxes as windows of its own, each waiting in a message loop nested inside
 * run. run builds and lays out the box, shuts out the owner and the older boxes, and waits until
 * the box is answered or closed by id. Each Box lives on the stack of its run call and m_open
 * merely points at it, oldest first. That is how setText and close reach a box while it waits.
 */
#include "Win32BoxHost.h"

#include "BoxText.h"
#include "MessagePump.h"
#include "NativePath.h"
#include "ScreenScale.h"
#include "WindowClass.h"

#include <algorithm>

namespace win32 {

namespace {

const wchar_t* const kClassName = L"JobBoardBox";
// The box's layout at 96 pixels per inch, scaled to the screen's.
int margin() { return forScreen(12); }
int iconSize() { return forScreen(32); }
int buttonWidth() { return forScreen(75); }
int buttonHeight() { return forScreen(23); }
int minimumWidth() { return forScreen(150); }
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

} // namespace

// The state of one open box. run passes its address to CreateWindowExW and then tests m_hwnd, so
// the window procedure has to fill that field in during creation.
struct Win32BoxHost::Box {
    Id id = 0;
    Kind kind = Kind::Information;
    HWND m_hwnd = nullptr;
    HWND text = nullptr;
    HWND ok = nullptr;
    bool done = false;

    bool handle(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
    {
        switch (message) {
        case WM_COMMAND:
            // IDOK comes from the button, IDCANCEL from Escape through the dialog handling in
            // MessagePump.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                answered();
                return true;
            }
            return false;
        case WM_CLOSE:
            // Marks the box answered without destroying the window; run does that after input has
            // gone back to the window beneath.
            answered();
            return true;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Needed for a box without an icon too: until BeginPaint validates the window,
            // WM_PAINT keeps coming.
            const HDC dc = BeginPaint(m_hwnd, &ps);
            if (kind == Kind::Error)
                DrawIconEx(dc, margin(), margin(), LoadIconW(nullptr, MAKEINTRESOURCEW(32513)), iconSize(), iconSize(), 0,
                           nullptr, DI_NORMAL); // IDI_HAND: the stop icon
            EndPaint(m_hwnd, &ps);
            result = 0;
            return true;
        }
        default:
            return false;
        }
    }
    void answered()
    {
        // Set before the wake, which does no more than make the waiting loop look at this flag
        // again.
        done = true;
        MessagePump::wake();
    }
};

Win32BoxHost::Win32BoxHost()
    : m_font(GdiFonts::messageFont())
{
    // A box shows no icon in its caption, as a message box shows none.
    registerWindowClass(kClassName, &ownedWindowProc<Box>, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        ClassIcon::None);
}

Win32BoxHost::~Win32BoxHost() = default;

// Null once the box's run has taken it out of m_open, so setText and close do nothing for an id
// kept too long.
Win32BoxHost::Box* Win32BoxHost::find(Id id) const
{
    for (Box* b : m_open)
        if (b->id == id)
            return b;
    return nullptr;
}

// Works outwards from the wrapped text to the button, the client area and the frame. setText comes
// here again, so a box changes size with its new text and is centred anew.
void Win32BoxHost::layOut(Box& box, const std::string& text) const
{
    // The text as it is shown, broken where the board's rule breaks it.
    const std::vector<std::string> lines =
        board::boxLines(text, board::boxWrapWidth(GetSystemMetrics(SM_CXSCREEN)), m_fonts, m_font);
    std::string shown;
    int textWidth = 0;
    for (const std::string& line : lines) {
        if (!shown.empty())
            shown += "\r\n";
        shown += line;
        textWidth = std::max(textWidth, m_fonts.advance(m_font, line));
    }
    const int lineHeight = m_fonts.height(m_font);
    // An empty text still gets the height of one line.
    const int textHeight = lineHeight * static_cast<int>(std::max<std::size_t>(1, lines.size()));
    textWidth += 2; // room for the static control's own rounding, so it never breaks a line again

    // At 96 pixels per inch the text starts at 12, or at 12 + 32 + 12 = 56 beside the stop icon.
    const int textLeft = margin() + (box.kind == Kind::Error ? iconSize() + margin() : 0);
    // Text lower than the icon is centred beside it. At 96 pixels per inch, one line of 13 gives
    // top 12 + (32 - 13) / 2 = 21; the body then ends at the icon's bottom, 44, the button starts
    // at 56 and the client area is 56 + 23 + 12 = 91 high.
    const int top = box.kind == Kind::Error && textHeight < iconSize() ? margin() + (iconSize() - textHeight) / 2 : margin();
    const int bodyBottom = std::max(top + textHeight, box.kind == Kind::Error ? margin() + iconSize() : 0);
    const int clientWidth = std::max({textLeft + textWidth + margin(), buttonWidth() + 2 * margin(), minimumWidth()});
    const int buttonTop = bodyBottom + margin();
    const int clientHeight = buttonTop + buttonHeight() + margin();

    const std::wstring wide = paradox::wideFromUtf8(shown);
    SetWindowTextW(box.text, wide.c_str());
    MoveWindow(box.text, textLeft, top, textWidth, textHeight, TRUE);
    MoveWindow(box.ok, (clientWidth - buttonWidth()) / 2, buttonTop, buttonWidth(), buttonHeight(), TRUE);

    RECT frame{0, 0, clientWidth, clientHeight};
    // Adds caption and border around the client area, moving left and top below zero, hence the
    // subtractions. The styles must match those the window was created with, or the client area
    // comes out the wrong size.
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred on the screen.
    SetWindowPos(box.m_hwnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(box.m_hwnd, nullptr, TRUE);
}

void Win32BoxHost::disableAround(const Box* except) const
{
    // While a box waits, the board and every older box take no input.
    if (m_owner)
        EnableWindow(m_owner, FALSE);
    for (const Box* b : m_open)
        if (b != except && b->m_hwnd)
            EnableWindow(b->m_hwnd, FALSE);
}

// Returns when the box is gone, but messages are dispatched meanwhile, so run can be entered again
// for another box. The calls nest: an older box that is closed first still cannot return from its
// run until the newer ones have.
void Win32BoxHost::run(const std::string& caption, const std::string& text, Kind kind,
                       const std::function<void(Id)>& opened)
{
    Box box;
    box.id = ++m_last;
    box.kind = kind;
    const std::wstring title = paradox::wideFromUtf8(caption);
    // A window that no longer exists must not be named as owner, or creation would fail.
    const HWND owner = m_owner && IsWindow(m_owner) ? m_owner : nullptr;
    CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, 0, 0, 200, 100, owner, nullptr,
                    GetModuleHandleW(nullptr), &box);
    // Nothing has been disabled or registered yet, so there is nothing to undo; opened is not
    // called.
    if (!box.m_hwnd)
        return;
    const HFONT font = m_fonts.font(m_font);
    box.text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 10, 10,
                               box.m_hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    box.ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                             buttonWidth(), buttonHeight(), box.m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(box.text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(box.ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    layOut(box, text);

    disableAround(&box);
    // A pointer to a local: it has to be out of m_open again before this call returns.
    m_open.push_back(&box);
    MessagePump::addDialog(box.m_hwnd);
    ShowWindow(box.m_hwnd, SW_SHOW);
    SetForegroundWindow(box.m_hwnd);
    SetFocus(box.ok);
    // The id is handed out before the wait begins. If opened closes the box at once, done is
    // already set and runUntil returns without taking a message.
    if (opened)
        opened(box.id);
    // A quit request ends this wait too, with done still false; the steps below are the same
    // either way.
    MessagePump::runUntil([&box] { return box.done; });

    // Input back to the newest box still waiting, or to the board, before
    // this one goes, so that Windows gives the activation back to it.
    MessagePump::removeDialog(box.m_hwnd);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), &box), m_open.end());
    // Boxes already answered are passed over, as their run calls are just waiting for this one to
    // return. With A, B and C open and B closed, the end of C gives input back to A.
    const auto waiting = std::find_if(m_open.rbegin(), m_open.rend(), [](const Box* b) { return !b->done; });
    if (waiting != m_open.rend())
        EnableWindow((*waiting)->m_hwnd, TRUE);
    else if (m_owner && IsWindow(m_owner))
        EnableWindow(m_owner, TRUE);
    if (box.m_hwnd)
        DestroyWindow(box.m_hwnd);
}

void Win32BoxHost::setText(Id id, const std::string& text)
{
    Box* box = find(id);
    // An answered box is left alone, since it is about to be destroyed.
    if (!box || box->done || !box->m_hwnd)
        return;
    layOut(*box, text);
}

void Win32BoxHost::close(Id id)
{
    Box* box = find(id);
    if (!box || box->done)
        return;
    // Closed as if answered: gone from the screen now, its wait ends when its
    // loop next looks.
    ShowWindow(box->m_hwnd, SW_HIDE);
    // The window is not destroyed here, because the box's run still needs it for its own clean-up.
    box->answered();
}

} // namespace win32
