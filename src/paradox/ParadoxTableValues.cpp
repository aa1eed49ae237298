// ParadoxTable: the values of the image's records, decoded on demand; blob
// values are read from the memo file when asked for.
#include "ParadoxTable.h"

#include "AsciiCase.h"
#include "ByteOrder.h"
#include "FieldCodec.h"
#include "NativePath.h"
#include "ParadoxError.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace paradox {

int ParadoxTable::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_header.fields.size(); ++i)
        if (text::equalsIgnoringAsciiCase(m_header.fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::span<const std::uint8_t> ParadoxTable::record(std::size_t row) const
{
    const std::uint32_t at = m_records.at(row);
    const std::uint32_t place = at >> 16;
    const std::uint8_t* block = m_cache.find(place);
    if (!block)
        block = loadBlock(place);
    m_lastBlock = block;
    m_lastPlace = place;
    return {block + 6 + std::size_t(at & 0xFFFFu) * m_header.recordSize, m_header.recordSize};
}

std::span<const std::uint8_t> ParadoxTable::fieldBytes(std::size_t row, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    return record(row).subspan(f.offset, f.width);
}

std::uint16_t ParadoxTable::blockOf(std::size_t row) const
{
    return m_chain[m_records.at(row) >> 16].number;
}

bool ParadoxTable::isBlank(std::size_t row, std::size_t field) const
{
    return isBlankIn(record(row), field);
}

Value ParadoxTable::value(std::size_t row, std::size_t field) const
{
    return valueIn(record(row), field);
}

bool ParadoxTable::isBlankIn(std::span<const std::uint8_t> record, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    const auto bytes = ControlBytes(record, m_path, "a record").sub(f.offset, f.width);
    if (f.type == FieldType::Alpha)
        return bytes[0] == 0;
    if (isBlobType(f.type))
        return ControlBytes(bytes, m_path, "a record").u32(f.width - 6u) == 0;
    return allZero(bytes);
}

Value ParadoxTable::valueIn(std::span<const std::uint8_t> record, std::size_t field) const
{
    const FieldInfo& f = m_header.fields.at(field);
    const auto bytes = ControlBytes(record, m_path, "a record").sub(f.offset, f.width);
    switch (f.type) {
    case FieldType::Alpha: {
        const auto text = alphaBytes(bytes);
        if (text.empty())
            return Blank{};
        return m_codePage.toUtf8(text, m_path);
    }
    case FieldType::Date:
        if (auto v = decodeInteger(bytes)) return Date{*v};
        return Blank{};
    case FieldType::Time:
        if (auto v = decodeInteger(bytes)) return TimeOfDay{*v};
        return Blank{};
    case FieldType::Short: case FieldType::Long: case FieldType::AutoInc:
        if (auto v = decodeInteger(bytes)) return *v;
        return Blank{};
    case FieldType::Money: case FieldType::Number:
        if (auto v = decodeDouble(bytes)) return *v;
        return Blank{};
    case FieldType::Timestamp:
        if (auto v = decodeDouble(bytes)) return Timestamp{*v};
        return Blank{};
    case FieldType::Logical:
        if (auto v = decodeLogical(bytes[0])) return *v;
        return Blank{};
    case FieldType::Bcd:
        if (auto v = decodeBcd(bytes, f.declaredSize)) return Decimal{std::move(*v)};
        return Blank{};
    case FieldType::Bytes:
        if (allZero(bytes)) return Blank{};
        return ByteString{{bytes.begin(), bytes.end()}};
    case FieldType::Memo: case FieldType::Blob: case FieldType::FmtMemo:
    case FieldType::Ole: case FieldType::Graphic:
        return blobValue(record, f);
    }
    return Blank{};
}

std::string ParadoxTable::memoPath() const
{
    if (!m_memoPath.empty())
        return m_memoPath;
    const std::string stem = stemOf(m_path);
    const std::string folder = folderOf(m_path);
    try {
        for (const auto& name : m_options.opener->list(folder))
            if (text::equalsIgnoringAsciiCase(stemOf(name), stem)
                && text::equalsIgnoringAsciiCase(extensionOf(name), ".MB"))
                return m_memoPath = joinPath(folder, name);
    } catch (const ParadoxError&) {
        // An unlistable folder still lets the usual name be tried.
    }
    return joinPath(folder, stem + ".MB");
}

// While a sink reads values (a scan, an open's or refresh's confirming read)
// the memo file is opened once, at its first value, and read for every value
// after, with the unit read last; otherwise each value opens it. A file that
// will not open is left to the value's own read, which reports it.
HeldMemo* ParadoxTable::heldMemo(const std::string& memoPath) const
{
    if (!m_holdMemo)
        return nullptr;
    if (!m_heldMemo) {
        try {
            auto held = std::make_unique<HeldMemo>();
            held->source = m_options.opener->open(memoPath);
            m_heldMemo = std::move(held);
        } catch (const ParadoxError&) {
            return nullptr;
        }
    }
    return m_heldMemo.get();
}

std::optional<std::span<const std::uint8_t>> ParadoxTable::blobBytes(std::span<const std::uint8_t> record,
                                                                     const FieldInfo& f,
                                                                     std::vector<std::uint8_t>& scratch) const
{
    const auto bytes = ControlBytes(record, m_path, "a record").sub(f.offset, f.width);
    const std::size_t leader = f.width - 10u;
    const BlobPointer ptr = parseBlobPointer(ControlBytes(bytes, m_path, "a record").sub(leader, 10), m_path);
    if (ptr.length == 0)
        return std::nullopt;
    // A value that points into the .MB is read there even when it would fit
    // the leader: a graphic's length counts its 8-byte prefix, which the
    // leader does not hold.
    if (ptr.length <= leader && ptr.offset == 0)
        return bytes.first(ptr.length);
    const std::string mb = memoPath();
    try {
        scratch = readBlobSettled(mb, ptr, m_options, m_path, heldMemo(mb));
    } catch (const ParadoxError& e) {
        // A slot read through a pointer the record no longer holds may be
        // free by now: then the record's block tells that it changed.
        if (!readingAgainCannotMend(e.kind()))
            confirmAfterMemo(record, false);
        throw;
    } catch (const std::bad_alloc&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "a blob value cannot be read: " + mb + ": not enough memory");
    } catch (const std::length_error&) {
        throw ParadoxError(ErrorKind::Unreadable, m_path, "a blob value cannot be read: " + mb + ": not enough memory");
    }
    confirmAfterMemo(record, true);
    // Graphic and OLE values carry an 8-byte prefix in the memo file:
    // 01 00 00 01 (graphic) or 01 00 00 02 (OLE), then the payload length.
    if ((f.type == FieldType::Graphic || f.type == FieldType::Ole) && scratch.size() >= 8 && scratch[0] == 1
        && scratch[1] == 0 && scratch[2] == 0 && (scratch[3] == 1 || scratch[3] == 2)
        && ControlBytes(scratch, m_path, "a blob").u32(4) == scratch.size() - 8)
        scratch.erase(scratch.begin(), scratch.begin() + 8);
    return std::span<const std::uint8_t>(scratch);
}

std::optional<std::span<const std::uint8_t>> ParadoxTable::blobIn(std::span<const std::uint8_t> record,
                                                                  std::size_t field,
                                                                  std::vector<std::uint8_t>& scratch) const
{
    const FieldInfo& f = m_header.fields.at(field);
    if (!isBlobType(f.type))
        throw std::invalid_argument("blobIn: field " + f.name + " holds no blob");
    return blobBytes(record, f, scratch);
}

Value ParadoxTable::blobValue(std::span<const std::uint8_t> record, const FieldInfo& f) const
{
    std::vector<std::uint8_t> scratch;
    const auto data = blobBytes(record, f, scratch);
    if (!data)
        return Blank{};
    if (f.type == FieldType::Memo)
        return m_codePage.toUtf8(*data, m_path);
    if (data->data() == scratch.data())
        return ByteString{std::move(scratch)};
    return ByteString{{data->begin(), data->end()}};
}

} // namespace paradox
