#pragma once

#include "ActiveJobsForm.h"
#include "BoardWindow.h"
#include "GridWidget.h"
#include "Wakeup.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <mutex>
#include <memory>

namespace board {
class Clock;
class ShellServices;
}

namespace widgets {

// The board's window in Qt: frameless, holding the hidden "&Screen Size"
// button under the job grid's window. It builds the board form
// (board::TActiveJobsForm) over itself and passes on its shows, sizes, keys
// and the button's clicks; the form decides what they do.
class FormWindow final : public QWidget, public board::BoardWindow {
public:
    FormWindow(board::ShellServices& shell, jobdata::PendingBindings& bindings, const board::Clock* clock = nullptr);
    ~FormWindow() override;

    board::TActiveJobsForm& form() { return *m_form; }
    QPushButton* Button1 = nullptr;
    GridWidget* JobsGrid = nullptr;
    QTimer Timer1;

    // board::BoardWindow.
    board::Size clientSize() const override { return {width(), height()}; }
    board::Rect frameRect() const override;
    board::Rect desktopArea() const override;
    void moveTo(board::Point topLeft) override { move(topLeft.x, topLeft.y); }
    board::Rect controlBounds(Control control) const override;
    void setControlBounds(Control control, const board::Rect& bounds) override;
    void showWindow(bool maximized) override;
    void showAgain() override { QWidget::show(); }
    bool visible() const override { return isVisible(); }
    void setStayOnTop() override { setWindowFlag(Qt::WindowStaysOnTopHint, true); }
    bool stayOnTopSet() const override { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void focusGrid() override { JobsGrid->setFocus(Qt::OtherFocusReason); }
    void pressButton1() override { Button1->animateClick(); }
    bool startTimer1(int intervalMs, std::function<void()> tick) override;
    void stopTimer1() override { Timer1.stop(); }
    void post(std::function<void()> task) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void runPosted();

    std::function<void()> m_tick;
    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    Wakeup m_wakeup{[this](unsigned char) { runPosted(); }};
    std::unique_ptr<board::TActiveJobsForm> m_form;
};

} // namespace widgets
