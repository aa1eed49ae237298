#include "WaitingRead.h"

#include "NativePath.h"
#include "PendingIo.h"

namespace engine {

std::optional<WaitingRead> longestWaitingRead()
{
    const auto waiting = paradox::longestWaitingIo();
    if (!waiting)
        return std::nullopt;
    return WaitingRead{waiting->path, paradox::fileNameOf(waiting->path), paradox::folderOf(waiting->path),
                       waiting->waited};
}

} // namespace engine
