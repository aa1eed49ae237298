#pragma once

#include "Geometry.h"

#include <functional>

namespace board {

// What the board form asks of its window on the screen. The window tells the
// form in turn when it has been shown (a show the program asked for, not
// the window system's own), resized, a key was pressed, or Button1 clicked.
class BoardWindow {
public:
    enum class Control { Button1, JobsGrid };

    virtual ~BoardWindow() = default;

    // The form's size, and its outer bounds with the frame, if any.
    virtual Size clientSize() const = 0;
    virtual Rect frameRect() const = 0;
    // Every monitor together; empty when there is no screen.
    virtual Rect desktopArea() const = 0;
    virtual void moveTo(Point topLeft) = 0;
    virtual Rect controlBounds(Control control) const = 0;
    virtual void setControlBounds(Control control, const Rect& bounds) = 0;

    // Shown for the first time: normal, or maximised.
    virtual void showWindow(bool maximized) = 0;
    // Shown again as it is, for instance after its stay-on-top flag was set.
    virtual void showAgain() = 0;
    virtual bool visible() const = 0;
    // Sets the stay-on-top flag, which may hide the window; never shows it.
    virtual void setStayOnTop() = 0;
    virtual bool stayOnTopSet() const = 0;
    virtual void focusGrid() = 0;
    // Presses Button1 as a person would: it looks pressed, then it is clicked.
    virtual void pressButton1() = 0;

    // Timer1: calls `tick` every `intervalMs` until stopped. False when the
    // window system has no timer left.
    virtual bool startTimer1(int intervalMs, std::function<void()> tick) = 0;
    virtual void stopTimer1() = 0;
    // Runs `task` on the window's thread once the event at hand is handled.
    // Any thread may call it: the board's reads end on a thread of their own.
    virtual void post(std::function<void()> task) = 0;
};

} // namespace board
