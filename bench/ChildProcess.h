#pragma once

// Whole programs run as child processes, timed from outside: from the fork
// to the reaping of the child, its peak memory as the system accounted it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct ChildRun {
    double wallMs = 0;
    long peakKiB = -1; // the child's largest resident size (ru_maxrss)
    int exitStatus = -1; // -1: did not exit normally
};

// Runs argv[0] (a path) with argv, its standard output into `stdoutPath`
// (for example /dev/null), its standard error into /dev/null, with `env`
// set on top of this process's environment.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                  const std::vector<std::pair<std::string, std::string>>& env = {});

// The folder this program was started from (where the build puts the other
// programs), from /proc/self/exe.
std::string ownFolder();

// Runs `work` in a forked child, so that what it builds leaves no trace in
// this process's memory. `what` names the work in messages ("write the
// tables"); throws when the child fails.
void runForked(const std::function<void()>& work, const std::string& what);

} // namespace bench
