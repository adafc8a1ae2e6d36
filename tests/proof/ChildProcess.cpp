/*
 * Spawns one child with posix_spawn, sends its stdout and stderr to two files in the caller's
 * folder, and polls it with waitpid until it ends or is killed. The constructor builds the
 * argument and environment arrays and starts the child; Ended and Kill reap it and leave the
 * result in status_, which Collect turns into a ChildExit together with the text of both files.
 * Once reaped_ is set, no method signals or waits on the pid again, since the system may give that
 * number to another process.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tumbler::test {

namespace {

// Later changes win over earlier ones. "HOME" drops the variable, while "HOME=" keeps it with an
// empty value.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The "=" is part of the comparison, so a change to HOME leaves HOMEPAGE=x in place.
        std::erase_if(env,
                      [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them unchanged. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string ChildProcess::GameBinary() {
    // Another build's binary (the one before a change, say) measured by the same test.
    if (const char* other = std::getenv("TUMBLER_PROOF_BINARY"); other != nullptr && *other != '\0')
        return other;
    return TUMBLER_BINARY;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           const std::string& folder)
    : outPath_(folder + "/child.out"), errPath_(folder + "/child.err") {
    std::vector<std::string> argv = args;
    std::vector<std::string> envp = Environment(env);
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envpp = Pointers(envp);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // There is no PATH search, so the first argument has to be a path to the binary.
    if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envpp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_)
        Kill();
}

bool ChildProcess::Ended() {
    if (reaped_)
        return true;
    // A child that never started counts as ended, so Wait returns at once, with code -1 and signal
    // 0.
    if (pid_ <= 0)
        return true;
    // With WNOHANG, waitpid returns 0 while the child still runs, so reaped_ stays false.
    reaped_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return reaped_;
}

ChildExit ChildProcess::Collect() {
    ChildExit e;
    if (reaped_ && WIFEXITED(status_))
        e.code = WEXITSTATUS(status_);
    if (reaped_ && WIFSIGNALED(status_))
        e.signal = WTERMSIG(status_);
    e.out = Slurp(outPath_);
    e.err = Slurp(errPath_);
    return e;
}

ChildExit ChildProcess::Wait(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!Ended()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ChildExit e = Kill();
            e.timedOut = true;
            return e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Collect();
}

ChildExit ChildProcess::Kill() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        // This wait may block, but SIGKILL cannot be caught or ignored. A child that had already
        // exited keeps its own exit status.
        reaped_ = ::waitpid(pid_, &status_, 0) == pid_;
    }
    return Collect();
}

std::optional<long> ChildProcess::ResidentKiB() const {
    if (pid_ <= 0 || reaped_)
        return std::nullopt;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // From "VmRSS:   5120 kB" the text after the six-character label gives 5120: stol skips
        // the leading blanks and stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return std::nullopt;
}

std::string ChildProcess::ErrorSince(std::size_t& offset) const {
    std::ifstream in(errPath_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Counted in bytes: from offset 100, reading 40 new bytes moves it to 140; with nothing new it
    // stays put.
    offset += text.size();
    return text;
}

ChildExit ChildProcess::Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::string& folder, double timeoutSeconds) {
    ChildProcess child(args, env, folder);
    if (!child.Started()) {
        ChildExit e;
        e.err = "could not start " + args.front();
        return e;
    }
    return child.Wait(timeoutSeconds);
}

}  // namespace tumbler::test
