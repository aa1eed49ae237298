#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace app {

// Hides the mouse pointer over the program's windows once it has not moved
// for a while, and shows it again at its first movement. Clicks,
// double-clicks and keys reach the windows as before: only the pointer's
// shape changes.
class PointerHider final : public QObject {
public:
    // Movements are watched over `window` and every widget in it, and over
    // the other windows; `afterMs` of stillness (0: never hides).
    PointerHider(QWidget& window, int afterMs);
    ~PointerHider() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hide();
    void show();

    QTimer m_still;
    QPoint m_lastPosition;
    bool m_hidden = false;
};

} // namespace app
