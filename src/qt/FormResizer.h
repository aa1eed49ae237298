#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace widgets {

// Records a form's layout once and rescales its controls in proportion to
// the form's size afterwards; fonts are never touched.
class FormResizer {
public:
    // The first call records the form's size and every given control's
    // bounds; later calls do nothing.
    void record(QWidget* form, const std::vector<QWidget*>& controls);
    // Back to the recorded bounds at the recorded size; otherwise left and
    // width scaled by the width ratio, top and height by the height ratio,
    // each rounded to the nearest integer, a half to the even neighbour.
    void rescale();
    bool recorded() const { return m_form != nullptr; }

    // The rounding, for tests: value * ratio to the nearest, halves to even.
    static int scaled(int value, double ratio);

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect bounds;
    };
    QPointer<QWidget> m_form;
    QSize m_size;
    std::vector<Entry> m_entries;
};

} // namespace widgets
