/*
 * Forks children and turns the way they end into a result or an exception. A command is exec'ed
 * with its output redirected, and the parent collects its status and resource usage in one wait. A
 * piece of this program's own work runs in a fork without exec and reports failure through its
 * exit status alone. A child that does not reach exec leaves through _Exit, so exit handlers
 * copied from the parent do not run in it.
 */
#include "ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                  const std::vector<std::pair<std::string, std::string>>& env)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        // 126 means the redirection failed, 127 below that the exec did; the caller sees either as
        // an exit status, not as an exception.
        if (out < 0 || null < 0 || ::dup2(out, 1) < 0 || ::dup2(null, 2) < 0)
            std::_Exit(126);
        ::execv(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 also fills in the resource usage of this one child, which waitpid cannot.
    if (::wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("waiting for " + argv[0] + " failed");
    ChildRun run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    run.peakKiB = usage.ru_maxrss;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ownFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

void runForked(const std::function<void()>& work, const std::string& what)
{
    // Text still buffered here would be copied into the child and could be printed twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot %s: %s\n", what.c_str(), e.what());
            std::_Exit(1);
        }
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("could not " + what);
}

} // namespace bench
