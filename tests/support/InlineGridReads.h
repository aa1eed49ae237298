#pragma once

#include "DBGrid.h"
#include "DataSource.h"
#include "GridFeed.h"
#include "PictureMaker.h"
#include "Table.h"

#include <memory>

namespace testsupport {

// A grid's reads done at once on the test's thread, as if the thread that
// reads the data answered before anything else happened: every move of the
// grid is applied to its table at once, and whenever the table announces a
// change, or the grid asks, the grid is handed a new picture. So a test can
// move the table itself and look at the grid straight after.
class InlineGridReads final : public board::GridFeed, private engine::DataLink {
public:
    explicit InlineGridReads(board::DBGrid& grid) : m_grid(grid) { m_grid.setFeed(this); }
    ~InlineGridReads() override
    {
        m_grid.setFeed(nullptr);
        setDataSource(nullptr);
    }
    InlineGridReads(const InlineGridReads&) = delete;
    InlineGridReads& operator=(const InlineGridReads&) = delete;

    board::PictureMaker& maker() { return m_maker; }
    // The maker bound to `source`, and a picture of what it shows.
    void setDataSource(engine::DataSource* source)
    {
        if (m_source)
            m_source->removeLink(this);
        m_maker.setDataSource(source); // its link first: it binds before a picture is made
        m_source = source;
        if (m_source) {
            m_source->addLink(this);
            push();
        }
    }
    // What the grid asks for, applied to the table, and a new picture.
    void push()
    {
        if (m_pushing) {
            m_again = true; // the grid asked while it took a picture (new columns laid out)
            return;
        }
        m_pushing = true;
        for (int round = 0; round < 4; ++round) {
            m_again = false;
            const board::DBGrid::Request request = m_grid.request();
            if (engine::Table* table = m_source ? m_source->dataSet() : nullptr; table && table->active()) {
                table->setWindowSize(request.windowSize);
                if (request.moved)
                    table->place(request.current, request.top);
            }
            m_grid.takePicture(std::make_shared<const board::BoardPicture>(m_maker.aroundWindow()), request.serial);
            if (!m_again)
                break;
        }
        m_pushing = false;
    }

    void viewChanged(bool) override { push(); }

private:
    void dataEvent(engine::DataEvent) override { push(); }

    board::DBGrid& m_grid;
    board::PictureMaker m_maker;
    engine::DataSource* m_source = nullptr;
    bool m_pushing = false;
    bool m_again = false;
};

} // namespace testsupport
