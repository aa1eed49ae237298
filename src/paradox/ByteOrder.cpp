/*
 * Raises the Corrupt error for a control value that would pass the end of its bytes, with its
 * offset and count.
 */
#include "ByteOrder.h"

namespace paradox {

void ControlBytes::tooShort(std::size_t at, std::size_t count) const
{
    throw ParadoxError(ErrorKind::Corrupt, m_file,
                       std::string(m_part) + " ends before the " + std::to_string(count) + " bytes at offset "
                           + std::to_string(at));
}

} // namespace paradox
