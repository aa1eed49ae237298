/*
 * Turns an exception thrown by the work into an argument for its callback.
 */
#include "DataReads.h"

namespace board {

void InlineReads::run(Work work, Done done)
{
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    done(failure);
}

} // namespace board
