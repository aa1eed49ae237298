#include "FormResizer.h"

#include <cfenv>
#include <cmath>

namespace widgets {

void FormResizer::record(QWidget* form, const std::vector<QWidget*>& controls)
{
    if (m_form)
        return;
    m_form = form;
    m_size = form->size();
    for (QWidget* c : controls)
        m_entries.push_back({c, c->geometry()});
}

int FormResizer::scaled(int value, double ratio)
{
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value * ratio));
}

void FormResizer::rescale()
{
    if (!m_form)
        return;
    const QSize now = m_form->size();
    const double wx = static_cast<double>(now.width()) / m_size.width();
    const double hy = static_cast<double>(now.height()) / m_size.height();
    for (const auto& e : m_entries) {
        if (!e.control)
            continue;
        if (now == m_size) {
            e.control->setGeometry(e.bounds);
            continue;
        }
        e.control->setGeometry(scaled(e.bounds.left(), wx), scaled(e.bounds.top(), hy), scaled(e.bounds.width(), wx),
                               scaled(e.bounds.height(), hy));
    }
}

} // namespace widgets
