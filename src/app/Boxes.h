#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QMessageBox;

namespace app {

// The shell's modal boxes. Each waits for its answer in an event loop of its
// own, which goes on delivering every other event, timer ticks included.
// The application object holds the one set of them, with the boxes now open.
class Boxes {
public:
    // The application title: the caption of every information and error box.
    void setTitle(const QString& title);
    QString title() const;

    // One "OK" button (Enter and Escape press it), no icon, the text as
    // given with its line breaks; returns once it is dismissed.
    void information(const QString& text);
    // A run-time failure: stop icon, one OK button, the message with the
    // period rule of runtimeMessage(), then its detail (if any) on the lines
    // after it. A failure of the same `identity` as one whose box is still
    // open opens no second box: that box takes the new wording and the call
    // returns at once. `cause` names where it came from, so that the box can
    // close itself once that cause has gone (closeErrors).
    void error(const QString& message, const QString& detail, const QString& identity,
               const QString& cause = QString());
    // The text such a box shows.
    static QString errorText(const QString& message, const QString& detail);
    // Closes the open error boxes of one cause, as if answered.
    void closeErrors(const QString& cause);
    // The start-up failure box, titled "Application Error".
    // `address` stands for the code address at which the failure arose: the
    // start-up step that failed.
    void applicationError(const QString& className, const QString& module, quintptr address,
                          const QString& message, const QString& detail = QString());

    // Closes every open box as if cancelled (the application is ending).
    void closeAll();
    int openCount() const;

private:
    void run(QMessageBox& box, const QString& cause = QString());

    QString m_title;
    std::vector<QPointer<QMessageBox>> m_open; // the boxes waiting for their answer, oldest first
};

} // namespace app
