#pragma once
// Starts the game binary as a separate process, with its output going to files, so tests can wait
// for it, watch it, and kill it the way a crash or a power cut would.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tumbler::test {

struct ChildExit {
    int code = -1;   // the exit code, or -1 when a signal ended it
    int signal = 0;  // the signal that ended it, or 0
    bool timedOut = false;
    std::string out;  // what it wrote to stdout and stderr
    std::string err;
};

class ChildProcess {
public:
    // The game binary built with the tests.
    static std::string GameBinary();

    // Runs binary with args; env entries "NAME=value" are set and bare "NAME" entries unset, on top
    // of this process's environment. stdout and stderr go to files in folder.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& folder);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Whether it has ended; reaps it when it has.
    bool Ended();
    // Waits for the end; after timeoutSeconds it is killed and the exit says it timed out.
    ChildExit Wait(double timeoutSeconds);
    ChildExit Kill();
    // Its resident memory in KiB, from /proc; nothing once it has ended.
    std::optional<long> ResidentKiB() const;
    // What it has written to stderr since offset, which moves past it: a test can follow the log
    // while the child runs.
    std::string ErrorSince(std::size_t& offset) const;

    // Runs to the end and returns how it ended.
    static ChildExit Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const std::string& folder, double timeoutSeconds);

private:
    ChildExit Collect();

    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string outPath_;
    std::string errPath_;
};

}  // namespace tumbler::test
