#include "FormWindow.h"

#include "BoardFonts.h"
#include "QtConvert.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace widgets {

FormWindow::FormWindow(board::ShellServices& shell, jobdata::PendingBindings& bindings, const board::Clock* clock)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    using Form = board::TActiveJobsForm;
    setObjectName(QStringLiteral("ActiveJobsForm"));
    setWindowTitle(QStringLiteral("Active Jobs"));
    resize(Form::kDesignSize.width, Form::kDesignSize.height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, systemQColour(BtnFaceRole));
    setPalette(pal);
    setFont(widgets::boardFont(QStringLiteral("MS Sans Serif"), 11, false));

    // Children in creation order, which is also their stacking order.
    Button1 = new QPushButton(QStringLiteral("&Screen Size"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(toQRect(Form::kButton1Bounds));
    JobsGrid = new GridWidget(this);
    JobsGrid->setObjectName(QStringLiteral("JobsGrid"));
    JobsGrid->setGeometry(toQRect(Form::kJobsGridBounds));
    setTabOrder(JobsGrid, Button1);

    m_form = std::make_unique<Form>(*this, JobsGrid->grid(), shell, bindings, clock);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { m_form->Button1Click(); });
    winId(); // the window exists from here on, still hidden
}

FormWindow::~FormWindow()
{
    Timer1.stop();
    m_form.reset();
}

board::Rect FormWindow::frameRect() const
{
    return toRect(frameGeometry());
}

board::Rect FormWindow::desktopArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? toRect(screen->virtualGeometry()) : board::Rect{};
}

board::Rect FormWindow::controlBounds(Control control) const
{
    return toRect(control == Control::Button1 ? Button1->geometry() : JobsGrid->geometry());
}

void FormWindow::setControlBounds(Control control, const board::Rect& bounds)
{
    (control == Control::Button1 ? static_cast<QWidget*>(Button1) : JobsGrid)->setGeometry(toQRect(bounds));
}

void FormWindow::showWindow(bool maximized)
{
    if (maximized)
        showMaximized();
    else
        show();
}

bool FormWindow::startTimer1(int intervalMs, std::function<void()> tick)
{
    m_tick = std::move(tick);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { m_tick(); });
    Timer1.setInterval(intervalMs);
    Timer1.start();
    return Timer1.isActive();
}

void FormWindow::post(std::function<void()> task)
{
    // Any thread may post (the board's reads end on their own thread). The
    // task is handed over under a lock of our own, so that what it carries
    // is the window thread's once it runs; a byte in a pipe the event loop
    // watches only wakes it, touching nothing of Qt's.
    {
        const std::lock_guard lock(m_postedLock);
        m_posted.push_back(std::move(task));
    }
    if (m_wakeup.works())
        m_wakeup.send(0);
    else
        QMetaObject::invokeMethod(this, [this] { runPosted(); }, Qt::QueuedConnection);
}

void FormWindow::runPosted()
{
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_postedLock);
            if (m_posted.empty())
                return;
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
    }
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_form->shown();
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_form)
        m_form->FormResize();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->key() == Qt::Key_S && m_form->keyPressed('S', mods & Qt::ControlModifier, mods & Qt::MetaModifier))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace widgets
