// pxwrite: writes a Paradox table from a small text description, using
// pxlib as the writer. It exists only so the tests can check our reader
// against files that a second, unrelated implementation produced; it is never
// part of the product.
//
// Usage: pxwrite LAYOUT OUTDIR
//
// LAYOUT is UTF-8 text. Every line is split at tab characters. Before the
// `rows` line:
//
//   # a comment (also blank lines)
//   table     NAME.DB        the file to create in OUTDIR (required)
//   codepage  850            code page number: stored in the header and used
//                            for field names, alpha and memo text
//                            (default 1252)
//   keyfields 1              leading key fields; makes the table keyed (no .PX
//                            is written)
//   password  SECRET         encrypts the table with this password
//   delete    N              after all rows are written, deletes the record
//                            now at 0-based position N (pxlib moves the
//                            block's later records down); repeatable, applied
//                            in order
//   field     NAME  TYPE  [SIZE]
//                            one line per field, in order. TYPE is the Paradox
//                            letter: A D S I $ N L M B F O G T @ + # Y.
//                            SIZE: A and Y the width, M B F O G the in-record
//                            size (leader + 10), # the number of decimal
//                            places; the other types take no size.
//   rows                     everything after this line is data
//
// After `rows` every line is one record, values separated by tabs, each
// value written exactly as `jobdb dump` prints it: text with backslash
// escapes for tab, line feed, carriage return and backslash itself, dates
// YYYY-MM-DD, times HH:MM:SS.mmm, timestamps YYYY-MM-DDTHH:MM:SS.mmm,
// True/False, decimal numbers, lower-case hex for B F O G and Y values (Y:
// the full width). An empty value is a blank.
//
// Exit 0 on success; otherwise a message on standard error and exit 1.

// paradox.h declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Field {
    std::string name;
    char letter = 0;
    int type = 0;     // pxlib type code
    int size = 0;     // bytes in the record
    int decimals = 0; // BCD only
};

struct Layout {
    std::string table;
    int codePage = 1252;
    int keyFields = 0;
    std::string password;
    std::vector<int> deletions;
    std::vector<Field> fields;
    std::vector<std::vector<std::string>> rows;
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

int parseInt(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        fail("bad " + what + " '" + text + "'");
    return static_cast<int>(v);
}

Field makeField(const std::vector<std::string>& parts, int lineNo)
{
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (parts.size() < 3 || parts.size() > 4 || parts[2].size() != 1)
        fail(where + "expected: field<TAB>NAME<TAB>TYPE[<TAB>SIZE]");
    Field f;
    f.name = parts[1];
    f.letter = parts[2][0];
    const bool sized = parts.size() == 4;
    const int size = sized ? parseInt(parts[3], "size") : 0;
    auto fixed = [&](int type, int bytes) {
        if (sized)
            fail(where + "type " + std::string(1, f.letter) + " takes no size");
        f.type = type;
        f.size = bytes;
    };
    auto variable = [&](int type, int lo, int hi) {
        if (!sized || size < lo || size > hi)
            fail(where + "type " + std::string(1, f.letter) + " needs a size from " + std::to_string(lo) + " to "
                 + std::to_string(hi));
        f.type = type;
        f.size = size;
    };
    switch (f.letter) {
    case 'A': variable(pxfAlpha, 1, 255); break;
    case 'D': fixed(pxfDate, 4); break;
    case 'S': fixed(pxfShort, 2); break;
    case 'I': fixed(pxfLong, 4); break;
    case '$': fixed(pxfCurrency, 8); break;
    case 'N': fixed(pxfNumber, 8); break;
    case 'L': fixed(pxfLogical, 1); break;
    case 'M': variable(pxfMemoBLOb, 11, 250); break;
    case 'B': variable(pxfBLOb, 10, 250); break;
    case 'F': variable(pxfFmtMemoBLOb, 10, 250); break;
    case 'O': variable(pxfOLE, 10, 250); break;
    case 'G': variable(pxfGraphic, 10, 250); break;
    case 'T': fixed(pxfTime, 4); break;
    case '@': fixed(pxfTimestamp, 8); break;
    case '+': fixed(pxfAutoInc, 4); break;
    case '#':
        if (!sized || size < 0 || size > 32)
            fail(where + "type # needs a number of decimal places from 0 to 32");
        f.type = pxfBCD;
        f.size = 17;
        f.decimals = size;
        break;
    case 'Y': variable(pxfBytes, 1, 255); break;
    default: fail(where + "unknown field type '" + parts[2] + "'");
    }
    return f;
}

Layout readLayout(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot open " + path);
    Layout layout;
    std::string line;
    int lineNo = 0;
    bool inRows = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (inRows) {
            auto values = splitTabs(line);
            if (values.size() != layout.fields.size())
                fail("line " + std::to_string(lineNo) + ": " + std::to_string(values.size()) + " values for "
                     + std::to_string(layout.fields.size()) + " fields");
            layout.rows.push_back(std::move(values));
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        const auto parts = splitTabs(line);
        const std::string& key = parts[0];
        if (key == "rows" && parts.size() == 1) {
            inRows = true;
        } else if (key == "table" && parts.size() == 2) {
            layout.table = parts[1];
        } else if (key == "codepage" && parts.size() == 2) {
            layout.codePage = parseInt(parts[1], "code page");
        } else if (key == "delete" && parts.size() == 2) {
            layout.deletions.push_back(parseInt(parts[1], "record number"));
        } else if (key == "password" && parts.size() == 2) {
            layout.password = parts[1];
        } else if (key == "keyfields" && parts.size() == 2) {
            layout.keyFields = parseInt(parts[1], "key field count");
        } else if (key == "field") {
            layout.fields.push_back(makeField(parts, lineNo));
        } else {
            fail("line " + std::to_string(lineNo) + ": cannot read '" + line + "'");
        }
    }
    if (layout.table.empty() || layout.fields.empty() || !inRows)
        fail(path + ": needs a table line, at least one field and a rows line");
    return layout;
}

// ---- values --------------------------------------------------------------

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size())
            fail("a lone backslash ends '" + text + "'");
        switch (text[i]) {
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        default: fail("unknown escape in '" + text + "'");
        }
    }
    return out;
}

std::vector<char> fromHex(const std::string& text)
{
    auto nibble = [&text](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        fail("bad hex '" + text + "'");
    };
    if (text.size() % 2)
        fail("odd hex length in '" + text + "'");
    std::vector<char> out;
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.push_back(static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1])));
    return out;
}

// Day 1 is 0001-01-01 on the proleptic Gregorian calendar.
long dayNumber(int y, int m, int d)
{
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const long py = y - 1;
    return 365 * py + py / 4 - py / 100 + py / 400 + before[m - 1] + (leap && m > 2 ? 1 : 0) + d;
}

long parseDate(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || y < 1 || m < 1
        || m > 12 || d < 1 || d > 31)
        fail("bad date '" + text + "'");
    return dayNumber(y, m, d);
}

long parseTime(const std::string& text)
{
    int h = 0, mi = 0, s = 0, ms = 0;
    char tail = 0;
    if (text.size() != 12 || std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%c", &h, &mi, &s, &ms, &tail) != 4)
        fail("bad time '" + text + "'");
    return ((h * 60L + mi) * 60 + s) * 1000 + ms;
}

double parseDouble(const std::string& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        fail("bad number '" + text + "'");
    return v;
}

// UTF-8 to the table's code page, through the C library's iconv.
class Recoder {
public:
    explicit Recoder(int codePage)
    {
        const std::string name = "CP" + std::to_string(codePage);
        m_cd = iconv_open(name.c_str(), "UTF-8");
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            fail("iconv cannot convert to " + name);
    }
    ~Recoder() { iconv_close(m_cd); }
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    std::string operator()(const std::string& utf8) const
    {
        std::string out(utf8.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* o = out.data();
        std::size_t outLeft = out.size();
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1))
            fail("text not representable in the table's code page: '" + utf8 + "'");
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

int g_errors = 0;

void onPxError(pxdoc_t*, int level, const char* msg, void*)
{
    std::fprintf(stderr, "pxlib: %s\n", msg);
    if (level != PX_Warning)
        ++g_errors;
}

void check(const char* what)
{
    if (g_errors)
        fail(std::string("pxlib failed: ") + what);
}

bool isBlob(char letter)
{
    return letter == 'M' || letter == 'B' || letter == 'F' || letter == 'O' || letter == 'G';
}

void putValue(pxdoc_t* doc, char* at, const Field& f, const std::string& text, const Recoder& recode)
{
    if (text.empty())
        return; // the record buffer is zeroed, and all zeros is blank for every type
    switch (f.letter) {
    case 'A': {
        // pxlib converts alpha text itself (inputencoding to targetencoding).
        // It cuts text that is too wide without a word and stores a value it
        // cannot convert as a blank, so both are refused here.
        const std::string value = unescape(text);
        if (recode(value).size() > static_cast<std::size_t>(f.size))
            fail("'" + text + "' is wider than field " + f.name);
        PX_put_data_alpha(doc, at, f.size, const_cast<char*>(value.c_str()));
        if (at[0] == '\0')
            fail("pxlib stored '" + text + "' as a blank");
        break;
    }
    case 'D': PX_put_data_long(doc, at, 4, static_cast<int>(parseDate(text))); break;
    case 'T': PX_put_data_long(doc, at, 4, static_cast<int>(parseTime(text))); break;
    case 'S': {
        const int v = parseInt(text, "short");
        if (v < -32767 || v > 32767)
            fail("short out of range: " + text);
        PX_put_data_short(doc, at, 2, static_cast<short>(v));
        break;
    }
    case 'I': case '+': {
        const int v = parseInt(text, "long");
        if (v == INT32_MIN)
            fail("long out of range: " + text); // its encoding is all zeros, a blank
        PX_put_data_long(doc, at, 4, v);
        break;
    }
    case '$': case 'N': PX_put_data_double(doc, at, 8, parseDouble(text)); break;
    case '@': {
        if (text.size() != 23 || text[10] != 'T')
            fail("bad timestamp '" + text + "'");
        const double ms = static_cast<double>(parseDate(text.substr(0, 10))) * 86400000.0
            + static_cast<double>(parseTime(text.substr(11)));
        PX_put_data_double(doc, at, 8, ms);
        break;
    }
    case 'L':
        if (text != "True" && text != "False")
            fail("bad logical '" + text + "'");
        PX_put_data_byte(doc, at, 1, text == "True" ? 1 : 0);
        break;
    case '#': {
        // PX_put_data_bcd (0.6.8) finds the end of the integer digits at the
        // decimal point; without one it takes the first `places` characters
        // as the integer part ("12345" with 2 places is stored as 12, and any
        // integer in a 0-place field as 0). So a point is always passed.
        std::string value = text;
        if (value.find('.') == std::string::npos)
            value += ".0";
        PX_put_data_bcd(doc, at, f.decimals, value.data());
        break;
    }
    case 'Y': {
        auto bytes = fromHex(text);
        if (bytes.size() != static_cast<std::size_t>(f.size))
            fail("bytes value for " + f.name + " must have the full width");
        PX_put_data_bytes(doc, at, f.size, bytes.data());
        break;
    }
    case 'M': {
        // Blob values go to pxlib as raw bytes: memo text is converted here.
        std::string bytes = recode(unescape(text));
        if (PX_put_data_blob(doc, at, f.size, bytes.data(), static_cast<int>(bytes.size())) < 0)
            fail("pxlib could not store a memo");
        break;
    }
    default: { // B F O G
        auto bytes = fromHex(text);
        if (PX_put_data_blob(doc, at, f.size, bytes.data(), static_cast<int>(bytes.size())) < 0)
            fail("pxlib could not store a blob");
        break;
    }
    }
    check("storing a value");
}

// pxlib ends the .MB right after the last value it wrote, so a blob of
// more than 2 KiB written last leaves a block that is shorter than its own
// length field says (a file of 6154 bytes for one 2049-byte memo). A memo file
// is made of whole 4 KiB blocks; the missing zeros are added here.
void padMemoFile(const std::string& mb)
{
    std::FILE* file = std::fopen(mb.c_str(), "ab");
    if (!file)
        fail("cannot open " + mb);
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (size < 0)
        fail("cannot size " + mb);
    for (long i = size; i % 4096 != 0; ++i)
        std::fputc(0, file);
    if (std::fclose(file) != 0)
        fail("cannot pad " + mb);
}

void writeTable(const Layout& layout, const std::string& outDir)
{
    const std::string path = outDir + "/" + layout.table;
    const Recoder recode(layout.codePage);

    pxdoc_t* doc = PX_new2(onPxError, nullptr, nullptr, nullptr);
    if (!doc)
        fail("PX_new2 failed");

    // pxlib keeps the field array and names and frees them with free().
    const int n = static_cast<int>(layout.fields.size());
    auto* fields = static_cast<pxfield_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(pxfield_t)));
    for (int i = 0; i < n; ++i) {
        const Field& f = layout.fields[static_cast<std::size_t>(i)];
        fields[i].px_fname = strdup(recode(f.name).c_str());
        fields[i].px_ftype = static_cast<char>(f.type);
        fields[i].px_flen = f.size;
        fields[i].px_fdc = f.decimals;
    }
    const int type = layout.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    if (PX_create_file(doc, fields, n, path.c_str(), type) < 0)
        fail("cannot create " + path);
    check("creating the table");
    if (PX_set_value(doc, "codepage", static_cast<float>(layout.codePage)) < 0)
        fail("cannot set the code page");
    const std::string encoding = "CP" + std::to_string(layout.codePage);
    if (PX_set_parameter(doc, "targetencoding", encoding.c_str()) < 0
        || PX_set_parameter(doc, "inputencoding", "UTF-8") < 0)
        fail("pxlib cannot convert text to " + encoding);
    if (layout.keyFields > 0 && PX_set_value(doc, "numprimkeys", static_cast<float>(layout.keyFields)) < 0)
        fail("cannot set the key field count");
    if (!layout.password.empty() && PX_set_parameter(doc, "password", layout.password.c_str()) < 0)
        fail("cannot set the password");
    std::string mb;
    if (std::any_of(layout.fields.begin(), layout.fields.end(), [](const Field& f) { return isBlob(f.letter); })) {
        const auto dot = path.rfind('.');
        mb = (dot == std::string::npos ? path : path.substr(0, dot)) + ".MB";
        if (PX_set_blob_file(doc, mb.c_str()) < 0)
            fail("cannot create " + mb);
    }
    check("setting up the table");

    const int recordSize = PX_get_recordsize(doc);
    std::vector<char> record(static_cast<std::size_t>(recordSize));
    for (const auto& row : layout.rows) {
        std::fill(record.begin(), record.end(), '\0');
        int offset = 0;
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            if (offset + layout.fields[i].size > recordSize)
                fail("pxlib's record size " + std::to_string(recordSize) + " is smaller than the fields' sum");
            putValue(doc, record.data() + offset, layout.fields[i], row[i], recode);
            offset += layout.fields[i].size;
        }
        if (offset != recordSize)
            fail("pxlib's record size " + std::to_string(recordSize) + " differs from the fields' sum "
                 + std::to_string(offset));
        if (PX_put_record(doc, record.data()) < 0)
            fail("PX_put_record failed");
        check("writing a record");
    }
    for (const int position : layout.deletions) {
        if (PX_delete_record(doc, position) < 0)
            fail("cannot delete record " + std::to_string(position));
        check("deleting a record");
    }
    PX_close(doc);
    PX_delete(doc);
    check("closing the table");
    if (!mb.empty())
        padMemoFile(mb);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pxwrite LAYOUT OUTDIR\n");
        return 1;
    }
    try {
        PX_boot();
        writeTable(readLayout(argv[1]), argv[2]);
        PX_shutdown();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pxwrite: %s\n", e.what());
        return 1;
    }
}
