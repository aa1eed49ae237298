// win32_repaint_bench: full repaints of the Windows board through GDI, at its
// designed 1384 x 1012 and at 1920 x 1080 and 3840 x 2160, with the demo jobs
// and enough generated ones to fill every row shown. Prints the median, 90th
// percentile and best time of each; timing never makes it fail.

#include "ActiveJobsForm.h"
#include "DemoDatabase.h"
#include "JobsDM.h"
#include "NativePath.h"
#include "ProgramObjects.h"
#include "QuietShell.h"
#include "RepaintFigures.h"
#include "TableWriter.h"
#include "Win32FormWindow.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the thread's message loop for about ms milliseconds: each pass empties the queue, then
// sleeps 5 ms so the wait doesn't spin. The clock is read only between passes, so a wait can run
// somewhat over.
void pumpFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

using bench::Figures;
using bench::measure;

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max lifts that to 1: measure takes the front of
    // its timings, so it needs at least one.
    const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW's path ends in a backslash, so the name is appended directly. The process id
    // keeps two runs at the same time out of each other's folder.
    const std::string folder = paradox::utf8FromWide(temp) + "win32_repaint_bench_" + std::to_string(GetCurrentProcessId());
    std::filesystem::create_directory(paradox::pathFromUtf8(folder));
    const std::int32_t today = demo::localToday();
    auto jobs = demo::demoJobs(today);
    for (auto row : demo::generatedJobs(400, today, 7u)) {
        row[0] = "G" + std::get<std::string>(row[0]); // OrderNo: keep the keys apart
        jobs.push_back(std::move(row));
    }
    paradox::writer::writeTable(folder, "OrderHead", paradox::writer::buildTable(demo::orderTableSpec(), jobs));
    paradox::writer::writeTable(folder, "Options",
                                paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()));
    const std::string aliases = folder + "\\aliases.ini";
    // The stream is a temporary, closed at the end of this statement, so the file is written out
    // before its path goes to createDataModule.
    std::ofstream(aliases) << "[TarrowData]\nDriver=PARADOX\nPath=" << folder << "\n";

    // Declared before objects, so it is destroyed after them; the board is created with a
    // reference to it.
    bench::QuietShell shell;
    board::ProgramObjects<win32::Win32FormWindow> objects;
    objects.createBoard(shell).stopTimer();
    win32::Win32FormWindow* form = objects.window();
    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{aliases};
    jobdata::TJobsDM* module = &objects.createDataModule(settings);
    objects.board()->dataReady();
    objects.board()->showFirstTime(false);
    pumpFor(500);

    win32::Win32GridWindow& grid = form->jobsGrid();
    std::printf("win32_repaint_bench: %d repaints each, %d jobs on the board, screen %dx%d\n", repaints,
                module->JobsTable.recordCount(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    struct Size {
        int width, height;
        const char* name;
    };
    const Size sizes[] = {{1384, 1012, "designed"}, {1920, 1080, "maximised on 1920x1080"},
                          {3840, 2160, "maximised on 3840x2160"}};
    for (const Size& s : sizes) {
        SetWindowPos(form->hwnd(), nullptr, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Lets messages that follow the resize be handled before the sizes are read and outside
        // the timed repaints.
        pumpFor(200);
        const board::Size client = form->clientSize(), gridSize = grid.gridSize();
        std::printf("%s: window %dx%d, grid %dx%d, %d rows shown, %d filled\n", s.name, client.width, client.height,
                    gridSize.width, gridSize.height, grid.grid().visibleRows(), module->JobsTable.windowCount());
        // With the default 200, grid.repaintNow() runs 210 times, the first ten untimed. The
        // median is then sorted entry 99 (0.5 * 199, cut down) and p90 entry 179.
        const Figures f = measure(repaints, [&] { grid.repaintNow(); });
        std::printf("  %-34s median %7.3f ms   p90 %7.3f ms   best %7.3f ms\n", "JobsGrid repaint (GDI)", f.median,
                    f.p90, f.best);
    }
    // Comes before the folder is removed, since Windows can refuse to delete a file that is still
    // open.
    objects.destroy();
    std::error_code ec;
    // With ec passed, a failed removal is not thrown, and the exit status stays 0.
    std::filesystem::remove_all(paradox::pathFromUtf8(folder), ec);
    return 0;
}
