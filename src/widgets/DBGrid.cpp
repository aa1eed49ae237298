/*
 * Draws a table's records as a grid of columns and turns keys, clicks and the wheel into moves of
 * the table's current record. A change of the source's active state reaches dataEvent, which binds
 * the columns named in m_selected to fields and then lays them out: measureRows sizes rows and the
 * table's window, and fit shares out the width. Painting goes through renderCanvas into m_canvas,
 * reading each window row of the table in turn and giving the current row back afterwards. Columns
 * hold pointers to the table's fields, so they are dropped when the table is no longer active.
 * Input handlers change m_currentColumn or the table's position and ask for a repaint.
 */
#include "DBGrid.h"

#include "Field.h"
#include "LampControl.h"
#include "LampImages.h"
#include "SystemColours.h"
#include "Table.h"

#include <QDate>
#include <QFocusEvent>
#include <QLocale>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace widgets {

namespace {

constexpr int kBorder = 2;  // the sunken frame on each side
constexpr int kLine = 1;    // grid lines
// Day numbers count 0001-01-01 as day 1, which is Julian day 1721426.
constexpr qint64 kJulianDayOfDayZero = 1721425;

// A title too long for its cell ends in "...".
QString elide(const QString& text, const QFontMetrics& fm, int width)
{
    // A title that fits is returned whole. Otherwise one character at a time is taken off the end
    // until the rest and the dots fit together; in a cell narrower than the dots, the dots alone
    // are returned and the cell's clipping cuts them.
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString cut = text;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + dots) > width)
        cut.chop(1);
    return cut + dots;
}

// Tab stops lie at every eighth character, counted from the start of the text. In "ab", tab, "c"
// the tab stands at column 2 and becomes 8 - 2 = 6 spaces, so "c" lands at column 8; a tab already
// at column 8 becomes a full 8 spaces.
QString expandTabs(QString text)
{
    int column = 0;
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            const int spaces = 8 - column % 8;
            out += QString(spaces, QLatin1Char(' '));
            column += spaces;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

// A date in the short date format of the system's locale; anything else as
// its field gives it.
QString cellText(const engine::Field* field)
{
    // A missing field and a null value both give an empty text, for which paintCell draws nothing.
    if (!field || field->isNull())
        return {};
    if (field->kind() == engine::DeclaredKind::Date) {
        const QDate date = QDate::fromJulianDay(field->asDay() + kJulianDayOfDayZero);
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    return QString::fromStdString(field->asString());
}

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before a paint with this attribute, so renderCanvas has to
    // cover the whole widget. It does so by filling the full canvas first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font.setBold(true);
    m_titleFont.setBold(true);
}

DBGrid::~DBGrid()
{
    // The source was given a pointer to this grid in setDataSource, and that link must not outlive
    // the grid.
    if (m_source)
        m_source->removeLink(this);
}

engine::Table* DBGrid::table() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DBGrid::setDataSource(engine::DataSource* source)
{
    // Setting the same source again changes nothing, so the columns and their fitted widths are
    // kept.
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    m_bound = false;
    if (m_source)
        m_source->addLink(this);
    // The grid does not wait for the new source to report: an active table is bound at once, and a
    // null source or a closed table clears the old columns.
    dataEvent(engine::DataEvent::ActiveChanged);
}

void DBGrid::setDataFont(const QFont& font)
{
    m_font = font;
    // Digit width and row height both come from this font, so the columns are measured anew.
    // Before the first layout the font is just stored, since layoutGrid will read it.
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    if (m_laidOut)
        layoutGrid();
}

void DBGrid::dataEvent(engine::DataEvent event)
{
    // Other events leave the columns alone and lead just to a repaint. Before the widget has been
    // created the columns are bound but not laid out, and renderCanvas stops at the frame and the
    // background while m_laidOut is false.
    if (event == engine::DataEvent::ActiveChanged) {
        const engine::Table* t = table();
        if (t && t->active()) {
            bindColumns();
            if (testAttribute(Qt::WA_WState_Created))
                layoutGrid();
        } else {
            m_bound = false;
            // The columns point to fields of a table that is no longer active, so none may be left
            // for painting to read.
            m_columns.clear();
        }
    }
    update();
}

// Rebuilds the columns from m_selected and leaves m_laidOut false, so that the next layoutGrid
// starts from the listed widths and not from those of the former columns. Without an active table
// it returns early and m_bound stays as it was.
void DBGrid::bindColumns()
{
    engine::Table* t = table();
    if (!t || !t->active())
        return;
    // Lamp controls named in the table's control list are hidden, made the
    // grid's children and bound to the column's field.
    std::vector<std::pair<QString, LampControl*>> lamps;
    for (const auto& entry : t->controlType()) {
        // An entry has the form field;CustomEdit;control, such as "Open;CustomEdit;OpenLamp". One
        // with fewer than three parts or another middle word is passed over, as is one whose
        // control or field cannot be found.
        const QStringList parts = QString::fromStdString(entry).split(QLatin1Char(';'));
        if (parts.size() < 3 || parts[1] != QLatin1String("CustomEdit") || !m_findControl)
            continue;
        LampControl* control = m_findControl(parts[2]);
        engine::Field* field = t->findField(parts[0].toStdString());
        if (!control || !field)
            continue;
        // The control is never shown as a widget by the grid: paintCell asks it for its state and
        // draws the matching image in each row. As a child it is also destroyed with the grid.
        control->hide();
        control->setParent(this);
        control->bind(m_source, field);
        lamps.emplace_back(parts[0], control);
    }
    // Columns come from the list alone; an entry naming no field is removed.
    QStringList kept;
    std::vector<Column> columns;
    for (const auto& entry : parseSelected(m_selected)) {
        engine::Field* field = t->findField(entry.field.toStdString());
        if (!field)
            continue;
        Column c;
        c.entry = entry;
        c.field = field;
        // Names are compared without regard to case. There is no early exit, so if two lamps name
        // the same field the later one is used.
        for (const auto& [name, control] : lamps)
            if (name.compare(entry.field, Qt::CaseInsensitive) == 0)
                c.lamp = control;
        columns.push_back(c);
        kept.push_back(formatSelected(entry));
    }
    // The list is rewritten with the entries that became columns, so entry i of m_selected
    // describes m_columns[i]. layoutGrid pairs the two by index and depends on this.
    m_selected = kept;
    m_columns = std::move(columns);
    // The inner max keeps the upper bound from falling to -1 when there are no columns, since
    // std::clamp is undefined when its bounds are reversed. With three columns a former index of 5
    // becomes 2.
    m_currentColumn = std::clamp(m_currentColumn, 0, std::max(0, columnCount() - 1));
    m_bound = true;
    m_laidOut = false;
}

void DBGrid::layoutGrid()
{
    if (!m_bound)
        bindColumns();
    const QFontMetrics fm(m_font);
    // At least 1, so that a font without a usable digit cannot bring the unit of all column widths
    // to zero.
    m_digit = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    // The first layout weighs the designed widths; later ones weigh the
    // widths the columns have now, so fitting gives the same widths back.
    const auto entries = parseSelected(m_selected);
    for (std::size_t i = 0; i < m_columns.size() && i < entries.size(); ++i) {
        m_columns[i].entry.chars = entries[i].chars;
        // Room for the listed number of digits and 4 pixels more: 10 characters at 7 pixels a
        // digit give 74.
        const int designed = entries[i].chars * m_digit + 4;
        // The weight must be taken before the next line overwrites the width, as a later layout
        // weighs the width the column had until now. fit then replaces the designed width with the
        // fitted one.
        m_columns[i].weight = m_laidOut ? m_columns[i].width : designed;
        m_columns[i].width = designed;
    }
    m_laidOut = true;
    measureRows();
    fit();
    update();
}

void DBGrid::measureRows()
{
    m_titleHeight = QFontMetrics(m_titleFont).height() + 4;
    m_rowHeight = QFontMetrics(m_font).height() + 3;
    const int client = clientRect().height();
    // Only whole rows count, each with the line below it. With 300 pixels of client height, a
    // title of 20 and rows of 18, (300 - 20) / 19 gives 14 rows. A grid too low for one row still
    // counts one, so the table's window is never set to zero rows.
    m_visibleRows = std::max(1, (client - m_titleHeight) / (m_rowHeight + kLine));
    if (engine::Table* t = table())
        t->setWindowSize(m_visibleRows);
}

// Turns the stored weights into widths for the present client width. The result goes into the
// columns and back into m_selected, so that the list always carries the fitted character counts; a
// later bindColumns starts from those.
void DBGrid::fit()
{
    std::vector<int> weights;
    for (const auto& c : m_columns)
        weights.push_back(c.weight);
    const FittedColumns fitted = fitColumns(weights, clientRect().width(), m_digit);
    QStringList written;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        m_columns[i].width = fitted.widths[i];
        m_columns[i].entry.chars = fitted.chars[i];
        written.push_back(formatSelected(m_columns[i].entry));
    }
    m_selected = written;
}

std::vector<int> DBGrid::columnWidths() const
{
    std::vector<int> out;
    for (const auto& c : m_columns)
        out.push_back(c.width);
    return out;
}

QRect DBGrid::clientRect() const
{
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

// Gives a cell in widget coordinates; a negative windowRow means the title. With columns of 50 and
// 70 pixels, column 1 starts at 2 + 50 + 1 = 53; with a title of 20 and rows of 18, row 1 starts
// at 2 + 20 + 1 + 19 = 42. A column past the last gets width 0.
QRect DBGrid::cellRect(int column, int windowRow) const
{
    int x = 0;
    for (int i = 0; i < column && i < columnCount(); ++i)
        x += m_columns[static_cast<std::size_t>(i)].width + kLine;
    const int w = column < columnCount() ? m_columns[static_cast<std::size_t>(column)].width : 0;
    if (windowRow < 0)
        return QRect(kBorder + x, kBorder, w, m_titleHeight);
    const int y = m_titleHeight + kLine + windowRow * (m_rowHeight + kLine);
    return QRect(kBorder + x, kBorder + y, w, m_rowHeight);
}

int DBGrid::rowsShown() const
{
    const engine::Table* t = table();
    if (!t || !t->active())
        return 0;
    // An empty list still shows one empty row.
    return std::max(1, t->windowCount());
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The weights of the last layout are used again and not replaced by the new widths, so
    // rounding does not build up while the grid is dragged wider and narrower.
    if (m_laidOut) {
        measureRows();
        fit();
    }
}

void DBGrid::repaintNow()
{
    // Paints a visible grid before returning, where update() would leave it to the event loop.
    repaint();
}

void DBGrid::paintEvent(QPaintEvent*)
{
    renderCanvas();
    QPainter p(this);
    p.drawImage(0, 0, m_canvas);
}

void DBGrid::renderCanvas()
{
    // The image is made anew when the widget's size has changed and is otherwise painted over.
    if (m_canvas.size() != size())
        m_canvas = QImage(size(), QImage::Format_RGB32);
    QPainter p(&m_canvas);
    const QColor windowColour = systemColour(WindowRole);
    const QColor face = systemColour(BtnFaceRole);
    const QColor silver = colourOf(clSilverValue);
    const QRect client = clientRect();

    // The sunken frame.
    p.fillRect(m_canvas.rect(), face);
    p.setPen(systemColour(BtnShadowRole));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(systemColour(BtnHighlightRole));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // The inner ring, one pixel further in. The two rings together take up the kBorder pixels that
    // clientRect leaves out.
    p.setPen(systemColour(21));
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
    p.setPen(systemColour(22));
    p.drawLine(1, height() - 2, width() - 2, height() - 2);
    p.drawLine(width() - 2, 1, width() - 2, height() - 2);

    // From here on nothing can touch the frame, even where columns are wider than the client area.
    p.setClipRect(client);
    p.fillRect(client, windowColour);
    // With no columns to show, the picture is the frame and an empty background, and m_onPaintDone
    // is not called.
    if (!m_laidOut || m_columns.empty())
        return;

    int right = client.left();
    for (const auto& c : m_columns)
        right += c.width + kLine;
    // Right of the last column, the title colour.
    p.fillRect(QRect(right, client.top(), client.right() - right + 1, client.height()), face);

    // Titles.
    const QFontMetrics titleMetrics(m_titleFont);
    for (int i = 0; i < columnCount(); ++i) {
        const QRect r = cellRect(i, -1);
        p.fillRect(r, face);
        p.setFont(m_titleFont);
        p.setPen(colourOf(clBlueValue));
        const QString text = elide(m_columns[static_cast<std::size_t>(i)].entry.title, titleMetrics, r.width());
        p.drawText(QRect(r.left(), r.top() + 2, r.width(), r.height() - 2), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        p.setPen(systemColour(BtnHighlightRole));
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    }

    const int rows = rowsShown();
    // An empty table has no current row, so -1 keeps the one empty row that rowsShown asks for
    // from being drawn as current or framed.
    const int currentRow = table() && !table()->isEmpty() ? table()->placeInWindow() : -1;
    // Exceptions from cells are collected here and handed to m_onPaintDone, because Qt does not
    // support exceptions leaving an event handler.
    std::exception_ptr failure;
    paintRows(p, rows, currentRow, failure);

    // Grid lines: after every column and below the title and every data row.
    p.setPen(silver);
    // QRect::bottom() is the last pixel row inside the cell, so one more is the line under the
    // last row, where the column lines end.
    const int bottom = cellRect(0, rows - 1).bottom() + kLine;
    int x = client.left();
    for (const auto& c : m_columns) {
        x += c.width;
        p.drawLine(x, client.top(), x, bottom);
        x += kLine;
    }
    p.drawLine(client.left(), client.top() + m_titleHeight, right - 1, client.top() + m_titleHeight);
    for (int k = 0; k < rows; ++k) {
        const int y = cellRect(0, k).bottom() + 1;
        p.drawLine(client.left(), y, right - 1, y);
    }

    // The focus frame, while the grid has the focus and the board is active.
    if (m_focused && currentRow >= 0 && window()->isActiveWindow()) {
        const QRect r = cellRect(m_currentColumn, currentRow);
        p.setPen(systemColour(HighlightRole));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height; taking 1 off keeps the frame inside the cell. The dotted frame below lies one
        // pixel further in for the same reason.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QPen dotted(systemColour(HighlightTextRole));
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    // The painter is closed before the callback, which therefore runs with the picture complete
    // and the canvas free.
    p.end();
    if (m_onPaintDone)
        m_onPaintDone(failure);
}

void DBGrid::paintRows(QPainter& p, int rows, int currentRow, std::exception_ptr& failure)
{
    // Each row is made the row its table reads while it is painted; the
    // table's own current row is given back however the painting ends.
    engine::Table* t = table();
    // Being a destructor, this also runs when an exception leaves the loop. Without it the table
    // would go on reading the last painted row as its current one.
    struct GiveBack {
        engine::Table* table;
        bool& painting;
        ~GiveBack()
        {
            if (table)
                table->readWindowRow(-1);
            painting = false;
        }
    } giveBack{t, m_painting};
    m_painting = true;
    for (int k = 0; k < rows; ++k) {
        // A column keeps the same field for all rows, so the table must be put on row k before the
        // cells are painted. The single row of an empty table is read as row 0.
        if (t)
            t->readWindowRow(t->isEmpty() ? 0 : k);
        for (int i = 0; i < columnCount(); ++i) {
            const bool current = m_focused && k == currentRow && i == m_currentColumn;
            paintCell(p, m_columns[static_cast<std::size_t>(i)], cellRect(i, k), current, failure);
        }
    }
}

// Colours are settled first, then the value is read, and drawing comes last. m_calc may change
// font and brush through its references; an exception from it or from the value is kept in
// failure, and the other cells are still painted.
void DBGrid::paintCell(QPainter& p, const Column& column, const QRect& rect, bool current, std::exception_ptr& failure)
{
    // The grid's own colours for the cell; a failure goes back to them.
    const CellFont own{m_font, current ? systemColour(HighlightTextRole) : systemColour(WindowTextRole)};
    const QBrush ownBrush(current ? systemColour(HighlightRole) : systemColour(WindowRole));
    // To be called from inside a catch block, since std::current_exception() is null elsewhere.
    auto keep = [&failure] {
        // Only the first failure of a repaint is told, once the picture is done.
        if (!failure)
            failure = std::current_exception();
    };
    CellFont font = own;
    QBrush brush = ownBrush;
    bool fill = current;
    const int state = current ? Selected | Focused : 0;
    if (m_calc) {
        const QBrush before = brush;
        try {
            m_calc(column.field, state, current, font, brush);
        } catch (...) {
            font = own;
            keep();
        }
        // renderCanvas has already laid down the window colour, so a cell needs filling just when
        // it is current or m_calc changed the brush.
        fill = fill || brush != before;
    }
    // The value is read before anything is drawn: a value that cannot be read
    // leaves the cell empty, in the grid's own colours.
    QString text;
    // -1 means there is no lamp to draw, 1 a checked one and 0 one in another state.
    int lampState = -1;
    try {
        if (column.lamp)
            lampState = column.lamp->state() == LampControl::State::Checked ? 1 : 0;
        else
            text = expandTabs(cellText(column.field));
    } catch (...) {
        keep();
        font = own;
        brush = ownBrush;
        fill = current;
        lampState = -1;
        text.clear();
    }
    // Clip, font and pen are undone after each cell. Intersecting keeps the client area's clip in
    // force, so a half-visible cell cannot paint over the frame.
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    if (fill)
        p.fillRect(rect, brush);
    if (lampState >= 0) {
        // Built once, at the first lamp cell painted, and shared by every grid for controls
        // without images of their own.
        static const LampImages fallback;
        const LampImages& images = column.lamp->images ? *column.lamp->images : fallback;
        p.drawImage(rect.left() + 2, rect.top() + rect.height() / 2 - 8, images.image(lampState));
    } else if (!text.isEmpty()) {
        p.setFont(font.font);
        p.setPen(font.color);
        const QRect textRect = rect.adjusted(2, 2, 0, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, text);
    }
    p.restore();
}

void DBGrid::moveRow(int delta)
{
    if (engine::Table* t = table())
        t->moveBy(delta);
}

// Arrows and page keys move by record, or with Ctrl to the ends of the rows in the window; Home
// and End move by column, or with Ctrl to the table's ends. With windowTop at 40 and 14 rows in
// the window, Ctrl+Down goes to 40 + 13 = 53. Column moves stop at the first and last column, and
// record moves do nothing without a table.
void DBGrid::keyPressEvent(QKeyEvent* event)
{
    engine::Table* t = table();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int last = std::max(0, columnCount() - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl) { if (t) t->moveTo(t->windowTop()); } else moveRow(-1);
        break;
    case Qt::Key_Down:
        if (ctrl) { if (t) t->moveTo(t->windowTop() + std::max(0, t->windowCount() - 1)); } else moveRow(1);
        break;
    case Qt::Key_PageUp:
        if (ctrl) { if (t) t->moveTo(t->windowTop()); } else moveRow(-m_visibleRows);
        break;
    case Qt::Key_PageDown:
        if (ctrl) { if (t) t->moveTo(t->windowTop() + std::max(0, t->windowCount() - 1)); } else moveRow(m_visibleRows);
        break;
    case Qt::Key_Left:
        m_currentColumn = ctrl ? 0 : std::max(0, m_currentColumn - 1);
        break;
    case Qt::Key_Right:
        m_currentColumn = ctrl ? last : std::min(last, m_currentColumn + 1);
        break;
    case Qt::Key_Home:
        if (ctrl) { if (t) t->first(); } else m_currentColumn = 0;
        break;
    case Qt::Key_End:
        if (ctrl) { if (t) t->last(); } else m_currentColumn = last;
        break;
    default:
        // Character keys are not the grid's: they go on to the board.
        event->ignore();
        return;
    }
    update();
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    engine::Table* t = table();
    const QPoint pos = event->position().toPoint();
    // Each cell is widened by its right and lower grid line, so a click on a line belongs to the
    // cell before it. A click on the title, beside the columns or in an empty table finds no cell
    // and just gives the grid the focus.
    for (int k = 0; t && k < t->windowCount(); ++k)
        for (int i = 0; i < columnCount(); ++i)
            if (cellRect(i, k).adjusted(0, 0, kLine, kLine).contains(pos)) {
                m_currentColumn = i;
                t->moveTo(t->windowTop() + k);
                update();
                return;
            }
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The position is not checked, so a double click on the title counts too. The first press of
    // the pair has already moved to the cell under the mouse.
    if (event->button() == Qt::LeftButton && m_onDblClick)
        m_onDblClick();
}

void DBGrid::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of an ordinary wheel: -240 gives -2 notches and moves two
    // records on.
    const int notches = event->angleDelta().y() / 120;
    // Turned towards the user (negative): on through the rows.
    if (notches != 0)
        moveRow(-notches);
    event->accept();
}

void DBGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    update();
}

// While m_focused stays true in an inactive window, the current cell keeps its highlight colours;
// the focus frame goes, because renderCanvas also asks whether the window is active.
void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another application keeps the grid's focus within the board.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_focused = false;
    update();
}

// Tab and Shift+Tab leave the grid along Qt's usual focus chain and do not step through the
// columns.
bool DBGrid::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

} // namespace widgets
