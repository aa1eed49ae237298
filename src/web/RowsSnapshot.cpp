#include "RowsSnapshot.h"

#include "Colour.h"


namespace web {

namespace {

// Whether the row's lamp for `field` is lit; false when the grid has no such column.
bool lampLit(const board::BoardPicture& picture, const board::PictureRow& row, const std::string& field)
{
    for (std::size_t i = 0; i < picture.columns.size() && i < row.cells.size(); ++i)
        if (picture.columns[i].field == field)
            return row.cells[i].lamp == 1;
    return false;
}

} // namespace

RowsSnapshot snapshotOf(const board::BoardPicture& picture, engine::DateTime readAt)
{
    RowsSnapshot snapshot;
    snapshot.readAt = readAt;
    for (const board::PictureColumn& column : picture.columns)
        snapshot.columns.push_back(column.title);
    for (const board::PictureRow& row : picture.rows) {
        if (!row.job)
            continue; // the one empty row of an empty list
        WebRow web;
        for (const board::PictureCell& cell : row.cells)
            web.cells.push_back({cell.lamp < 0 ? cell.text : std::string(), cell.lamp});
        web.dueDate = row.dueDate;
        web.band = row.band;
        web.colour = row.cells.empty() ? std::string("#000000") : board::hexText(row.cells.front().plain.colour, true);
        web.overdue = row.overdue;
        web.tcReceived = lampLit(picture, row, "TcReceived");
        web.incy = lampLit(picture, row, "Incy");
        snapshot.rows.push_back(std::move(web));
    }
    return snapshot;
}

} // namespace web
