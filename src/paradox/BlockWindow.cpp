#include "BlockWindow.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace paradox {

namespace {

// Large enough that the system call cost vanishes, small enough to stay in
// cache while it is compared.
constexpr std::size_t kWindowBytes = 256 * 1024;

} // namespace

BlockWindow::BlockWindow(const ByteSource& source, Layout layout, std::vector<std::uint8_t>& buffer)
    : m_source(source)
    , m_layout(layout)
    , m_buffer(buffer)
    , m_maxBlocks(static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / layout.blockSize)))
    , m_span(m_maxBlocks)
{
}

bool BlockWindow::fetch(std::uint32_t number, Block& out)
{
    if (m_first == 0 || number < m_first || number >= m_first + m_count) {
        if (!load(number))
            return false;
    }
    ++m_used;
    const std::uint32_t bs = m_layout.blockSize;
    const std::size_t from = std::size_t(number - m_first) * bs;
    out.bytes = m_buffer.data() + from;
    out.present = static_cast<std::uint32_t>(m_read > from ? std::min<std::size_t>(bs, m_read - from) : 0);
    return true;
}

bool BlockWindow::load(std::uint32_t number)
{
    // A window mostly unused means the chain jumps: read less next time. One
    // used up means it runs in file order: read more.
    if (m_first != 0) {
        if (m_used * 2 < m_count)
            m_span = std::max<std::uint32_t>(1, m_span / 2);
        else if (m_used >= m_count && m_count == m_span)
            m_span = std::min(m_maxBlocks, m_span * 2);
    }
    const std::uint32_t bs = m_layout.blockSize;
    m_first = number;
    m_count = std::min(m_span, m_layout.blocksInFile - number + 1);
    m_used = 0;
    const std::size_t wanted = std::size_t(m_count) * bs;
    if (m_buffer.size() < wanted)
        m_buffer.resize(wanted);
    const std::uint64_t at = m_layout.dataStart + std::uint64_t(number - 1) * bs;
    m_read = m_source.readAt(at, std::span(m_buffer.data(), wanted));
    // A read that ends before the size the file had when it was opened means
    // the writer cut the file meanwhile (a restructure rewrites it whole).
    if (m_read < wanted && at + m_read < m_source.size()) {
        m_first = 0;
        return false;
    }
    std::memset(m_buffer.data() + m_read, 0, wanted - m_read);
    return true;
}

} // namespace paradox
