// The job board: shows the workshop's active jobs on a wall screen.

#include "Application.h"
#include "PlatformInit.h"
#include "Shell.h"
#include "ShowState.h"

#include <QString>

int main(int argc, char** argv)
{
    board::PlatformInit platform;
    app::Application application(argc, argv);
    const board::SystemShowState showState;
    app::Shell shell(application, QString::fromLocal8Bit(argv[0]), showState);
    return shell.run();
}
