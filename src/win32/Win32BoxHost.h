#pragma once

#include "BoxHost.h"
#include "GdiFonts.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace win32 {

// Message boxes as the board wants them, which Windows' own MessageBox is
// not: a box the program can close, or give new text, while it waits. Each
// is a small window of its own: the stop icon for an error, the text as the
// board's wrapping rule breaks it (a line wider than half the screen),
// and one "OK" that Enter and Escape press; centred on the screen, modal to
// the whole program, while the messages of the rest go on.
class Win32BoxHost final : public board::BoxHost {
public:
    Win32BoxHost();
    ~Win32BoxHost() override;
    Win32BoxHost(const Win32BoxHost&) = delete;
    Win32BoxHost& operator=(const Win32BoxHost&) = delete;

    // The window the boxes belong to and keep from input while they wait;
    // none before the board exists.
    void setOwner(HWND owner) { m_owner = owner; }

    void run(const std::string& caption, const std::string& text, Kind kind,
             const std::function<void(Id)>& opened) override;
    void setText(Id box, const std::string& text) override;
    void close(Id box) override;

    struct Box;

private:
    Box* find(Id id) const;
    void layOut(Box& box, const std::string& text) const;
    void disableAround(const Box* except) const;

    HWND m_owner = nullptr;
    GdiFonts m_fonts;
    board::FontSpec m_font;
    Id m_last = 0;
    std::vector<Box*> m_open;
};

} // namespace win32
