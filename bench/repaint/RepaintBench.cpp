// repaint_bench: full repaints of the board, at its designed 1384 x 1012 and
// maximised on 1920 x 1080 and 3840 x 2160 screens, with the demo jobs and
// enough generated ones to fill every row shown. Prints the median, 90th
// percentile and best time of each; timing never makes it fail.
//   QT_QPA_PLATFORM=offscreen build/bin/repaint_bench [REPAINTS]

#include "ActiveJobsForm.h"
#include "DemoDatabase.h"
#include "FormWindow.h"
#include "JobsDM.h"
#include "QtProgramObjects.h"
#include "QuietShell.h"
#include "RepaintFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Figures;
using bench::measure;

void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
}

// A target of 0: none is set for that size.
void report(const char* what, const Figures& f, double target)
{
    std::printf("  %-34s median %7.3f ms   p90 %7.3f ms   best %7.3f ms   ", what, f.median, f.p90, f.best);
    if (target > 0)
        std::printf("target %5.1f ms  %s\n", target, f.median <= target ? "(within)" : "(over)");
    else
        std::printf("no target\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QApplication app(argc, argv);

    // The demo jobs and 400 generated ones (about three in four pass the
    // board's filter): more than the rows shown at either size.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string folder = dir.path().toStdString();
    const std::int32_t today = demo::localToday();
    auto jobs = demo::demoJobs(today);
    const auto more = demo::generatedJobs(400, today, 7u);
    const auto orderNo = static_cast<std::size_t>(0); // OrderNo leads the layout; keep the keys apart
    for (auto row : more) {
        row[orderNo] = "G" + std::get<std::string>(row[orderNo]);
        jobs.push_back(std::move(row));
    }
    paradox::writer::writeTable(folder, "OrderHead", paradox::writer::buildTable(demo::orderTableSpec(), jobs));
    paradox::writer::writeTable(folder, "Options",
                                paradox::writer::buildTable(demo::optionsTableSpec(), demo::demoOptions()));
    const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
    {
        QFile file(aliases);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(aliases));
            return 1;
        }
        file.write(("[TarrowData]\nDriver=PARADOX\nPath=" + folder + "\n").c_str());
    }

    bench::QuietShell shell;
    widgets::ProgramObjects objects; // built and let go as the program does
    objects.createBoard(shell).stopTimer();
    widgets::FormWindow* form = objects.window();
    jobdata::DataModuleSettings settings;
    settings.aliasFiles = std::vector<std::string>{aliases.toStdString()};
    jobdata::TJobsDM* module = &objects.createDataModule(settings);
    objects.board()->dataReady();
    objects.board()->showFirstTime(false);
    waitUntil([&] { return form->isVisible() && form->JobsGrid->gridFocused(); });

    widgets::GridWidget* grid = form->JobsGrid;
    std::printf("repaint_bench: %d repaints each, platform %s, %d jobs on the board\n", repaints,
                qPrintable(QGuiApplication::platformName()), module->JobsTable.recordCount());
    struct Size {
        int width, height;
        double target;
        const char* name;
    };
    const Size sizes[] = {{1384, 1012, 5.0, "designed"},
                          {1920, 1080, 0.0, "maximised on 1920x1080"},
                          {3840, 2160, 16.0, "maximised on 3840x2160"}};
    for (const Size& s : sizes) {
        form->resize(s.width, s.height);
        QCoreApplication::processEvents();
        std::printf("%s: window %dx%d, grid %dx%d, %d rows shown, %d filled, digit %d px\n", s.name, form->width(),
                    form->height(), grid->width(), grid->height(), grid->visibleRows(),
                    module->JobsTable.windowCount(), grid->digitWidth());
        report("JobsGrid->repaintNow()", measure(repaints, [&] { grid->repaintNow(); }), s.target);
        QImage canvas(grid->size(), QImage::Format_RGB32);
        report("render into a canvas", measure(repaints, [&] {
                   QPainter p(&canvas);
                   grid->render(&p);
               }), s.target);
        // A row down through the grid each time, so the rows change as on a
        // live board: the picture made (here on the same thread, as the
        // reads are inline in the bench) and painted.
        board::DBGrid::Key step = board::DBGrid::Key::Down;
        report("a row down, its picture, repaintNow()", measure(repaints, [&] {
                   const int before = grid->grid().view().current();
                   grid->grid().keyPressed(step, false);
                   if (grid->grid().view().current() == before) {
                       step = step == board::DBGrid::Key::Down ? board::DBGrid::Key::Up : board::DBGrid::Key::Down;
                       grid->grid().keyPressed(step, false);
                   }
                   grid->repaintNow();
               }), s.target);
    }

    objects.destroy();
    return 0;
}
