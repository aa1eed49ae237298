#include "WaitingRead.h"

#include "NativePath.h"
#include "PendingIo.h"

namespace engine {

std::optional<WaitingRead> longestWaitingRead()
{
    const auto waiting = paradox::longestWaitingIo();
    if (!waiting)
        return std::nullopt;
    if (waiting->folder)
        return WaitingRead{waiting->path, {}, waiting->path, waiting->waited};
    return WaitingRead{waiting->path, paradox::fileNameOf(waiting->path), paradox::folderOf(waiting->path),
                       waiting->waited};
}

} // namespace engine
