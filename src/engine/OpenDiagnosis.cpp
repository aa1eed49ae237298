/*
 * Words the reasons why a table has no usable index for some fields, or lacks a field.
 * missingIndexDetail picks the index files that might have served, asks indexRefusal what rules
 * them out and, when the header has no field of the first wanted name, adds what
 * missingFieldDetail finds. That looks for damage in the table's field names, then in the key
 * fields of index files read through the opener. Findings gather as lines in one string, which
 * stays empty when there are none.
 */
#include "OpenDiagnosis.h"

#include "AsciiCase.h"
#include "NativePath.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace engine {

namespace {

void addLine(std::string& text, const std::string& line)
{
    if (!text.empty())
        text += '\n';
    text += line;
}

// The position (from 1) a single-field index file names in its extension:
// ".X05" is the fifth field. 0 for any other file.
int positionInName(const std::string& file)
{
    // The extension counts with its dot, so the digits start at 2. They are hexadecimal: .X0A
    // gives 10, while .XG0 names no position and gives 0.
    const std::string ext = text::asciiUpperCopy(paradox::extensionOf(file));
    if (ext.size() != 4 || ext[1] != 'X' || ext[2] == 'G')
        return 0;
    try {
        return std::stoi(ext.substr(2), nullptr, 16);
    } catch (const std::exception&) {
        return 0;
    }
}

// Whether wanted is a prefix of fields, letter case aside: A, B, C begins with a, b but not with
// B, C.
bool beginsWith(const std::vector<std::string>& fields, const std::vector<std::string>& wanted)
{
    if (fields.size() < wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (!text::equalsIgnoringAsciiCase(fields[i], wanted[i]))
            return false;
    return true;
}

// A name as it can be shown: control characters written \xNN.
std::string shown(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast and pass for
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool holdsControlCharacter(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F)
            return true;
    return false;
}

paradox::TableHeader readIndexHeader(const std::string& path, const paradox::SourceOpener& opener)
{
    const auto source = opener.open(path);
    std::vector<std::uint8_t> bytes(paradox::kFixedHeaderBytes);
    bytes.resize(source->readAt(0, bytes));
    // Bytes 2 and 3 hold the header's size, low byte first: 00 08 is 2048. A header longer than
    // the fixed part is read again from the start, and the second resize cuts the buffer to what a
    // truncated file really gave.
    if (bytes.size() >= 4) {
        const std::size_t headerSize = bytes[2] | (bytes[3] << 8);
        if (headerSize > bytes.size()) {
            bytes.resize(headerSize);
            bytes.resize(source->readAt(0, bytes));
        }
    }
    return paradox::parseHeader(bytes, source->size(), path);
}

// Names in the table's header that no table can hold.
void badNames(const paradox::ParadoxTable& store, std::string& text)
{
    const auto& fields = store.fields();
    const std::string table = paradox::fileNameOf(store.path());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i].name;
        bool twice = false;
        for (std::size_t j = 0; j < i && !twice; ++j)
            twice = text::equalsIgnoringAsciiCase(fields[j].name, name);
        if (name.empty() || holdsControlCharacter(name) || twice)
            addLine(text, table + ": the header looks damaged: field " + std::to_string(i + 1) + " is named '"
                              + shown(name) + "'" + (twice ? ", a name it gives twice" : ""));
    }
}

// Index files whose own header keys on `field` where the table's header
// names another field.
void indexesRemembering(const paradox::ParadoxTable& store, const std::vector<paradox::IndexInfo>& indexes,
                        const std::string& field, const paradox::SourceOpener& opener, std::string& text)
{
    const auto& table = store.header();
    // The fields of an index that follow its keys. With a one-field primary key this is 2, so an
    // index of three fields has one key; with too few fields the count below is zero or negative
    // and the loop does not run.
    const int trailing = table.kind == paradox::FileKind::KeyedTable ? table.keyFieldCount + 1 : 3;
    for (const auto& ix : indexes) {
        if (ix.primary || ix.file.empty())
            continue;
        paradox::TableHeader x;
        try {
            x = readIndexHeader(paradox::joinPath(paradox::folderOf(store.path()), ix.file), opener);
        } catch (const std::exception&) {
            // An index that cannot be read tells nothing about the field, but the others still
            // may.
            continue;
        }
        const int keys = static_cast<int>(x.fields.size()) - trailing;
        for (int i = 0; i < keys && static_cast<std::size_t>(i) < x.fieldIds.size(); ++i) {
            const auto& own = x.fields[static_cast<std::size_t>(i)];
            if (!text::equalsIgnoringAsciiCase(own.name, field))
                continue;
            // The top bit is not part of the position: 0x8003 means field 3, counted from 1.
            const std::size_t position = x.fieldIds[static_cast<std::size_t>(i)] & 0x7FFFu;
            std::string there = "no field";
            if (position >= 1 && position <= table.fields.size())
                there = "'" + shown(table.fields[position - 1].name) + "'";
            addLine(text, paradox::fileNameOf(store.path()) + ": the header looks damaged: the index " + ix.file
                              + " keys on field '" + shown(own.name) + "' at position " + std::to_string(position)
                              + ", where the header names " + there);
        }
    }
}

} // namespace

// The first reason that applies is the answer, so a read problem hides a descending order. One
// descending field is enough to refuse the index.
std::string indexRefusal(const paradox::IndexInfo& index)
{
    if (!index.problem.empty())
        return index.problem;
    if (index.fields.empty())
        return "its fields are not known";
    if (index.descending
        || std::any_of(index.descendingFields.begin(), index.descendingFields.end(), [](bool d) { return d; }))
    {
        const std::string flags = paradox::indexFlagsText(index);
        return "it sorts descending" + (flags == "-" ? std::string() : " (its header's flags: " + flags + ")");
    }
    return {};
}

std::string missingIndexDetail(const paradox::ParadoxTable& store, const std::vector<paradox::IndexInfo>& indexes,
                               const std::vector<std::string>& wanted, const paradox::SourceOpener& opener)
{
    std::string text;
    if (wanted.empty())
        return text;
    const int position = store.fieldIndex(wanted.front()) + 1; // 0: the header names no such field
    for (const auto& ix : indexes) {
        const std::string refusal = indexRefusal(ix);
        if (ix.primary || refusal.empty())
            continue;
        // With its fields unknown, the file's name decides: for a wanted fifth field .X05 is
        // listed and .X06 is not, while a name without a position could be any index and is
        // listed.
        const bool couldFit = ix.fields.empty()
            ? (position > 0 && positionInName(ix.file) == position) || positionInName(ix.file) == 0
            : beginsWith(ix.fields, wanted);
        if (couldFit)
            addLine(text, ix.file + " cannot serve as the index: " + refusal);
    }
    if (position == 0)
        addLine(text, missingFieldDetail(store, indexes, wanted.front(), opener));
    // missingFieldDetail may find nothing, and addLine then leaves a bare newline after the lines
    // already there.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string missingFieldDetail(const paradox::ParadoxTable& store, const std::vector<paradox::IndexInfo>& indexes,
                               const std::string& field, const paradox::SourceOpener& opener)
{
    std::string text;
    badNames(store, text);
    indexesRemembering(store, indexes, field, opener, text);
    return text;
}

} // namespace engine
