// A process that ends through exit() while the board's reads thread waits on
// the file system, as Qt ends one whose X connection broke: exit() destroys
// the process's statics while that thread is still out. Nothing the thread
// touches may be among them, and once the exit has begun the thread must hand
// nothing more to the window.
//
// The read is let go only after every static of the process has been
// destroyed (the handler that lets it go is registered first, so it runs
// last); the thread then finishes its read and its band look-ups. Exit status
// 0, nothing on standard error, and (in the sanitizer build) no report.

#include "BandColours.h"
#include "BoardJobs.h"
#include "JobsDM.h"
#include "ThreadReads.h"
#include "WatchedOpener.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// On the heap and never let go, held here so that they stay reachable (a
// leak checker must not count them): exit() must not destroy what the test
// itself leaves to the thread.
testsupport::WatchedOpener* g_gate = nullptr;
boardtest::JobFiles* g_files = nullptr;
board::ThreadReads* g_reads = nullptr;
std::atomic<jobdata::TJobsDM*> g_module{nullptr};
std::filesystem::path* g_folder = nullptr;
std::atomic<bool> g_readEnded{false};
std::atomic<bool> g_exitBegun{false};

void letTheReadGo()
{
    g_gate->open();
    for (int k = 0; k < 1000 && !g_readEnded; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!g_readEnded)
        std::fputs("the read did not end after it was let go\n", stderr);
    std::error_code ec;
    std::filesystem::remove_all(*g_folder, ec);
}

void exitBegins()
{
    g_exitBegun = true;
}

} // namespace

int main()
{
    std::atexit(letTheReadGo);

    g_files = new boardtest::JobFiles(boardtest::jobsInTurn(20));
    g_folder = new std::filesystem::path(g_files->temp().path());
    g_gate = new testsupport::WatchedOpener;
    g_files->opener = g_gate;
    g_reads = new board::ThreadReads([](std::function<void()>) {
        if (g_exitBegun)
            std::fputs("a task was handed to the window after the exit began\n", stderr);
    });

    // The module built on the thread, as the program builds it; then a tick's
    // band look-ups, whose read waits.
    g_reads->run(
        [] {
            g_module = new jobdata::TJobsDM(g_files->settings());
            g_gate->shut();
            board::ReloadBandColours(g_module.load()->OptionsTable);
            g_readEnded = true;
        },
        [](std::exception_ptr) {});
    if (!g_gate->waitForAHeldCall()) {
        std::fputs("the read never reached the file system\n", stderr);
        return 2;
    }
    std::atexit(exitBegins); // registered last: runs first
    std::exit(0);
}
