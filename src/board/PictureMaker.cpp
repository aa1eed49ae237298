#include "PictureMaker.h"

#include "AsciiCase.h"
#include "CellText.h"
#include "Clock.h"
#include "EngineError.h"
#include "LampControl.h"
#include "Split.h"
#include "Table.h"

#include <algorithm>
#include <exception>

namespace board {

namespace {

// What a picture keeps of the failures met while deciding its cells: the
// first, and whether any was a block the file no longer holds.
struct Failures {
    std::optional<FailureReport>& first;
    bool& stale;

    void keep()
    {
        try {
            throw;
        } catch (const engine::EngineError& e) {
            stale = stale || e.changedSinceRead();
            if (!first)
                first = failureReport(e, "paint");
        } catch (const std::exception& e) {
            if (!first)
                first = failureReport(e, "paint");
        } catch (...) {
            if (!first) {
                first = FailureReport{"Unknown failure while the grid painted", {}, {}, "paint"};
                first->identity = "text:" + first->message;
            }
        }
    }
};

} // namespace

PictureMaker::~PictureMaker()
{
    if (m_source)
        m_source->removeLink(this);
}

engine::Table* PictureMaker::table() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void PictureMaker::setDataSource(engine::DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (m_source)
        m_source->addLink(this);
    dataEvent(engine::DataEvent::ActiveChanged);
}

void PictureMaker::dataEvent(engine::DataEvent event)
{
    if (event == engine::DataEvent::ActiveChanged) {
        const engine::Table* t = table();
        if (t && t->active()) {
            bindColumns();
        } else {
            m_columns.clear();
            m_pictureColumns.clear();
            ++m_binding;
        }
    }
    m_changed = true;
}

// Lamp controls named in the table's control list are bound to their field;
// the columns come from the list alone, and an entry naming no field of the
// table is left out.
void PictureMaker::bindColumns()
{
    engine::Table& t = *table();
    std::vector<std::pair<std::string, LampControl*>> lamps;
    for (const auto& entry : t.controlType()) {
        const auto parts = text::splitOn(entry, ';'); // field;CustomEdit;control;flag
        if (parts.size() < 3 || parts[1] != "CustomEdit" || !m_findControl)
            continue;
        LampControl* control = m_findControl(std::string(parts[2]));
        engine::Field* field = t.findField(std::string(parts[0]));
        if (!control || !field)
            continue;
        control->bind(m_source, field);
        lamps.emplace_back(std::string(parts[0]), control);
    }
    m_columns.clear();
    m_pictureColumns.clear();
    for (const auto& entry : parseSelected(m_selected)) {
        engine::Field* field = t.findField(entry.field);
        if (!field)
            continue;
        Column c{entry, field, nullptr};
        for (const auto& [name, control] : lamps)
            if (text::equalsIgnoringAsciiCase(name, entry.field))
                c.lamp = control;
        m_columns.push_back(c);
        m_pictureColumns.push_back({entry.field, entry.title, entry.chars, entry.readOnly, c.lamp != nullptr});
    }
    ++m_binding;
}

BoardPicture PictureMaker::aroundWindow()
{
    bool stale = false;
    BoardPicture picture = make(Range::AroundWindow, stale);
    if (!stale)
        return picture;
    // A row lies in a block the order program has rewritten since the table
    // was last read: nothing of that state is shown. The table is read again
    // and the picture made again, once; what that one meets is reported.
    try {
        table()->refresh();
    } catch (...) {
        return picture;
    }
    return make(Range::AroundWindow, stale);
}

BoardPicture PictureMaker::wholeList(bool& stale)
{
    return make(Range::WholeList, stale);
}

BoardPicture PictureMaker::make(Range range, bool& stale)
{
    m_changed = false;
    stale = false;
    BoardPicture picture;
    if (m_clock)
        picture.madeAt = m_clock->now().text();
    picture.binding = m_binding;
    engine::Table* t = table();
    if (!t || !t->active())
        return picture;
    picture.active = true;
    picture.columns = m_pictureColumns;
    picture.rowCount = t->recordCount();
    const engine::RowPlace& place = t->rowPlace();
    picture.current = place.current();
    picture.windowTop = place.windowTop();
    picture.windowSize = place.windowSize();

    // Each row is made the row the table reads while its cells are decided;
    // the table's own current row is given back however that ends.
    struct GiveBack {
        engine::Table* table;
        ~GiveBack() { table->readRowAt(-1); }
    } giveBack{t};
    if (picture.rowCount == 0) {
        // An empty list still shows one row, with no job behind it.
        picture.rows.push_back(row(t, 0, picture.failure, stale));
        return picture;
    }
    // Around the window: a window's worth of rows before it and after it.
    const int size = picture.windowSize;
    const int first = range == Range::WholeList ? 0 : picture.windowTop - size;
    const int end = range == Range::WholeList ? picture.rowCount : picture.windowTop + 2 * size;
    picture.firstRow = std::clamp(first, 0, picture.rowCount);
    const int last = std::clamp(end, picture.firstRow, picture.rowCount);
    picture.rows.reserve(static_cast<std::size_t>(last - picture.firstRow));
    for (int p = picture.firstRow; p < last; ++p)
        picture.rows.push_back(row(t, p, picture.failure, stale));
    return picture;
}

PictureRow PictureMaker::row(engine::Table* t, int position, std::optional<FailureReport>& failure, bool& stale)
{
    t->readRowAt(position);
    PictureRow r;
    r.job = position < t->recordCount();
    if (m_describe) {
        try {
            m_describe(r);
        } catch (...) {
            // The row's cells meet the same and report it.
            r.band = 0;
            r.overdue = false;
        }
    }
    r.cells.reserve(m_columns.size());
    for (const Column& column : m_columns)
        r.cells.push_back(cell(column, failure, stale));
    return r;
}

PictureCell PictureMaker::cell(const Column& column, std::optional<FailureReport>& failure, bool& stale) const
{
    Failures failures{failure, stale};
    PictureCell c;
    c.plain = look(column, false, failure, stale);
    c.current = look(column, true, failure, stale);
    // The value is read once the looks are decided: a value that cannot be
    // read leaves the cell empty, in the grid's own colours.
    try {
        if (column.lamp)
            c.lamp = column.lamp->state() == LampControl::State::Checked ? 1 : 0;
        else
            c.text = expandTabs(cellText(column.field, m_shortDate));
    } catch (...) {
        failures.keep();
        c.text.clear();
        c.lamp = -1;
        c.plain = {m_font, systemColour(WindowTextRole), systemColour(WindowRole), false};
        c.current = {m_font, systemColour(HighlightTextRole), systemColour(HighlightRole), true};
    }
    return c;
}

// The grid's own look for the cell (the highlight's for the focused grid's
// current cell), then what the colour hook makes of it. The background is
// filled for the highlight or when the hook changed it.
CellLook PictureMaker::look(const Column& column, bool current, std::optional<FailureReport>& failure,
                            bool& stale) const
{
    const CellFont own{m_font, current ? systemColour(HighlightTextRole) : systemColour(WindowTextRole)};
    const Rgb ownBrush = current ? systemColour(HighlightRole) : systemColour(WindowRole);
    CellFont font = own;
    Rgb brush = ownBrush;
    bool fill = current;
    if (m_calc) {
        try {
            m_calc(column.field, current ? Selected | Focused : 0, current, font, brush);
        } catch (...) {
            Failures{failure, stale}.keep();
            font = own;
        }
        fill = fill || brush != ownBrush;
    }
    return {font.font, font.color, fill ? brush : systemColour(WindowRole), fill};
}

} // namespace board
