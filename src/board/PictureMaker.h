#pragma once

#include "BoardPicture.h"
#include "CellColours.h"
#include "CellText.h"
#include "ColumnFitter.h"
#include "DataSource.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Field;
class Table;
}

namespace board {

class Clock;
class LampControl;

// The grid's reads. Bound to the order table through its data source, it
// binds the columns of the grid's list to the table's fields (and the lamp
// controls the table's control list names), and makes pictures of the rows:
// each row made the table's row for reading in turn, each cell's text or
// lamp read and its look decided by the grid's rules and the colour hook.
//
// It belongs to the thread that reads the data: once bound, only that thread
// calls it (and the hooks it calls). What it makes is a plain value.
class PictureMaker final : public engine::DataLink {
public:
    using FindControl = std::function<LampControl*(const std::string& name)>;
    // Fills a row's facts (due date, band, overdue) with its job current.
    using DescribeRow = std::function<void(PictureRow& row)>;

    PictureMaker() = default;
    ~PictureMaker() override;
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // The grid's list as designed, its data font, its hooks, the clock that
    // stamps each picture, and how a date cell reads.
    void setSelected(std::vector<std::string> entries) { m_selected = std::move(entries); }
    void setDataFont(const FontSpec& font) { m_font = font; }
    void setCalcCellColors(CalcCellColors hook) { m_calc = std::move(hook); }
    void setDescribeRow(DescribeRow describe) { m_describe = std::move(describe); }
    void setFindControl(FindControl find) { m_findControl = std::move(find); }
    void setShortDate(ShortDate shortDate) { m_shortDate = std::move(shortDate); }
    void setClock(const Clock* clock) { m_clock = clock; }

    void setDataSource(engine::DataSource* source);
    engine::DataSource* dataSource() const { return m_source; }

    // The table announced something since the last picture was made, or the
    // maker was told that what it decides by (the band colours) changed.
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }

    // The rows around the table's window: the window, and as many rows as it
    // holds before it and after it, so a grid can move a page either way
    // without asking for more. A row met in a block the file no longer
    // holds has the table read again and the picture made again, once.
    BoardPicture aroundWindow();
    // Every row of the list; `stale` tells whether a row met a block the
    // file no longer holds (the caller reads the table again).
    BoardPicture wholeList(bool& stale);

    void dataEvent(engine::DataEvent event) override;

private:
    struct Column {
        SelectedEntry entry;
        engine::Field* field = nullptr;
        LampControl* lamp = nullptr;
    };

    enum class Range { AroundWindow, WholeList };

    engine::Table* table() const;
    void bindColumns();
    BoardPicture make(Range range, bool& stale);
    PictureRow row(engine::Table* table, int position, std::optional<FailureReport>& failure, bool& stale);
    PictureCell cell(const Column& column, std::optional<FailureReport>& failure, bool& stale) const;
    CellLook look(const Column& column, bool current, std::optional<FailureReport>& failure, bool& stale) const;

    std::vector<std::string> m_selected;
    FontSpec m_font;
    CalcCellColors m_calc;
    DescribeRow m_describe;
    FindControl m_findControl;
    ShortDate m_shortDate;
    const Clock* m_clock = nullptr;
    engine::DataSource* m_source = nullptr;
    std::vector<Column> m_columns;
    std::vector<PictureColumn> m_pictureColumns;
    int m_binding = 0;
    bool m_changed = true;
};

} // namespace board
