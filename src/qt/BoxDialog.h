#pragma once

#include "QtFonts.h"

#include <QDialog>

#include <string>

class QLabel;

namespace widgets {

// One of the board's boxes on Qt: a caption, the stop icon for an error,
// the text, and one "OK" button that Enter and Escape press too. The text
// is broken into lines by the board's own rule (board::boxLines at half the
// screen's width), as on Windows, and shown as so broken: the label never
// wraps it again.
class BoxDialog final : public QDialog {
public:
    BoxDialog(const std::string& caption, const std::string& text, bool error);

    // The text as given, and as shown (its lines joined by "\n").
    const std::string& text() const { return m_text; }
    QString shownText() const;
    bool isError() const { return m_error; }

    // Shows another text, laid out and centred anew.
    void setText(const std::string& text);

private:
    void centreOnScreen();

    std::string m_text;
    bool m_error;
    QLabel* m_label;
    QtFonts m_fonts;
};

} // namespace widgets
