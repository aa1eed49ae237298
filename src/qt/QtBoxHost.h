#pragma once

#include "BoxHost.h"

#include <QPointer>

#include <map>

namespace widgets {

class BoxDialog;

// The board's boxes as BoxDialog: application-modal, plain text, no icon for
// information and the stop icon for errors, one "OK" button.
class QtBoxHost final : public board::BoxHost {
public:
    void run(const std::string& caption, const std::string& text, Kind kind,
             const std::function<void(Id)>& opened) override;
    void setText(Id box, const std::string& text) override;
    void close(Id box) override;

private:
    Id m_last = 0;
    std::map<Id, QPointer<BoxDialog>> m_open;
};

} // namespace widgets
