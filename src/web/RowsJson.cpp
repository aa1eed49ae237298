/*
 * Builds the JSON text of a snapshot by joining strings. rowsJson writes the outer object and
 * calls rowJson for each row; text goes through jsonString, which adds the quotes and escapes,
 * while band numbers, true, false and null are written bare. The fields come out in a fixed order.
 */
#include "RowsJson.h"

#include <cstdio>

namespace web {

std::string jsonString(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::string isoLocalTime(engine::DateTime at)
{
    std::string text = at.text(); // "YYYY-MM-DD HH:MM:SS.mmm"
    if (text.size() > 10 && text[10] == ' ')
        text[10] = 'T';
    return text;
}

namespace {

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

std::string rowJson(const WebRow& row)
{
    std::string json = "{\"cells\":[";
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (i)
            json += ',';
        const WebCell& cell = row.cells[i];
        // A lamp of -1 gives the cell's text as a string, 1 gives true and 0 gives false.
        json += cell.lamp < 0 ? jsonString(cell.text) : boolText(cell.lamp == 1);
    }
    json += "],\"dueDate\":" + (row.dueDate.empty() ? std::string("null") : jsonString(row.dueDate));
    json += ",\"band\":" + std::to_string(row.band);
    json += ",\"colour\":" + jsonString(row.colour);
    json += std::string(",\"overdue\":") + boolText(row.overdue);
    json += std::string(",\"tcReceived\":") + boolText(row.tcReceived);
    json += std::string(",\"incy\":") + boolText(row.incy) + "}";
    return json;
}

} // namespace

std::string rowsJson(const RowsSnapshot& snapshot, const std::optional<std::string>& failure)
{
    const std::optional<std::string>& said = failure ? failure : snapshot.failure;
    std::string json = "{\"readAt\":" + (snapshot.readAt ? jsonString(isoLocalTime(*snapshot.readAt)) : std::string("null"));
    json += ",\"failure\":" + (said ? jsonString(*said) : std::string("null"));
    json += ",\"columns\":[";
    for (std::size_t i = 0; i < snapshot.columns.size(); ++i)
        json += (i ? "," : "") + jsonString(snapshot.columns[i]);
    json += "],\"rows\":[";
    // The comma goes before a row, not after it, and the first has none, so an empty list leaves a
    // plain [].
    for (std::size_t i = 0; i < snapshot.rows.size(); ++i)
        json += (i ? ",\n" : "\n") + rowJson(snapshot.rows[i]);
    return json + "]}\n";
}

} // namespace web
