/*
 * Feeds a replay to a separate runner process over three pipes and turns the way that process ends
 * into a verdict. Verify forks, RunChild puts the limits on the child and replaces it with the
 * runner, and one poll loop in the parent writes the payload while it collects both outputs. After
 * the loop the child is reaped and its signal or exit code picks the outcome: standard output is
 * parsed only after exit code 0, and the refusal text is looked for on standard error only after
 * exit code 2.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace tumbler::board {

namespace {

// What a worker may print: its summary is one short line, its log a few lines a game.
constexpr std::size_t kMaxOutput = 256 * 1024;
constexpr std::string_view kRefusalPrefix = "tumbler --headless: ";

void CloseBoth(int fds[2]) {
    if (fds[0] >= 0)
        close(fds[0]);
    if (fds[1] >= 0)
        close(fds[1]);
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void RunChild(const std::string& runner, const VerifierLimits& limits, int in, int out, int err,
                           char* const* env) {
    // The copies dup2 makes do not carry the pipes' close-on-exec flag, so these three stay open
    // across execve. They must exist before everything from 3 up is closed.
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Nothing of the server's (its sockets, its database) reaches the worker.
    if (close_range(3, ~0u, 0) != 0) {
        const int maxFd = static_cast<int>(sysconf(_SC_OPEN_MAX));
        for (int fd = 3; fd < maxFd && fd < 65536; ++fd)
            close(fd);
    }
    // The soft limit brings SIGXCPU and the hard one, a second later, SIGKILL: with 60 they come
    // at 60 and 61 seconds of CPU time. Verify reads both signals as a replay over its limits.
    rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    if (limits.memoryBytes > 0) {
        rlimit as{limits.memoryBytes, limits.memoryBytes};
        setrlimit(RLIMIT_AS, &as);
    }
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // Its scratch folder holds a preference file: nothing it writes grows.
    rlimit fsize{16u << 20, 16u << 20};
    setrlimit(RLIMIT_FSIZE, &fsize);
    // A group of its own, so that a kill reaches whatever it started.
    setpgid(0, 0);
    char arg0[] = "tumbler-headless";
    char arg1[] = "--replay";
    char arg2[] = "-";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    execve(runner.c_str(), argv, env);
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the server, and Verify takes 127 to mean that the runner could not be run.
    _exit(127);
}

// Trailing line breaks are passed over first. For "a\nb\n" end stops at 3, the search back from 2
// finds the break at 1, and the one character from 2 on, "b", is returned.
std::string LastLine(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    const std::size_t begin = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1));
}

// The runner's own reason for refusing a replay, past the game's log lines.
std::string RefusalOf(const std::string& err) {
    std::size_t at = std::string::npos;
    for (std::size_t pos = err.find(kRefusalPrefix); pos != std::string::npos;
         pos = err.find(kRefusalPrefix, pos + 1)) {
        // The prefix counts only at the start of a line, and the last such line wins over earlier
        // ones.
        if (pos == 0 || err[pos - 1] == '\n')
            at = pos;
    }
    if (at == std::string::npos)
        return "the replay cannot be played";
    at += kRefusalPrefix.size();
    const std::size_t end = err.find('\n', at);
    std::string reason = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (std::string_view lead : {"the replay on the standard input: ", "the replay link: "}) {
        if (reason.starts_with(lead))
            reason.erase(0, lead.size());
    }
    return reason;
}

}  // namespace

std::string Verifier::RunnerBesideSelf() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link only the bare name is left, which execve resolves against the working
    // directory, as it does not search PATH.
    if (ec)
        return "tumbler-headless";
    return (self.parent_path() / "tumbler-headless").string();
}

// The verdict is Failed from the start, so a return that sets only the reason says nothing against
// the replay; Refused and Verified are set explicitly.
Verdict Verifier::Verify(std::string_view payload) const {
    Verdict verdict;
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // The first failure skips the remaining calls, whose ends stay -1 for CloseBoth to pass over.
    // The reason is built before the closing, which could change errno.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        verdict.reason = std::string("cannot make the worker's pipes: ") + std::strerror(errno);
        CloseBoth(in);
        CloseBoth(out);
        CloseBoth(err);
        return verdict;
    }
    // The worker's environment: where its content is, and the sanitizers' settings of a test build;
    // nothing else of the server's.
    std::vector<std::string> envText;
    for (const char* name : {"TUMBLER_CONTENT", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"}) {
        if (const char* value = std::getenv(name))
            envText.push_back(std::string(name) + "=" + value);
    }
    // Filled only once envText has stopped growing, since a reallocation would move the strings
    // these pointers lead into. All of it happens before the fork, because the child must not
    // allocate.
    std::vector<char*> env;
    for (std::string& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        verdict.reason = std::string("cannot start a worker: ") + std::strerror(errno);
        CloseBoth(in);
        CloseBoth(out);
        CloseBoth(err);
        return verdict;
    }
    if (pid == 0)
        RunChild(runner_, limits_, in[0], out[1], err[1], env.data());
    // The worker's ends are closed here, as an output pipe reports its end only when no writer is
    // left, this process included.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A payload larger than the pipe's free space is then written in parts. A blocking write could
    // wait on a worker that is itself waiting for its output to be read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    std::string stdoutText;
    std::string stderrText;
    std::size_t written = 0;
    int toChild = in[1];
    bool outOpen = true;
    bool errOpen = true;
    bool killed = false;
    const auto deadline = started + std::chrono::duration<double>(limits_.wallSeconds);
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The group may not exist yet if the child has not reached setpgid, so the worker is
            // also killed by its own id.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (toChild >= 0)
            fds[n++] = {toChild, POLLOUT, 0};
        if (outOpen)
            fds[n++] = {out[0], POLLIN, 0};
        if (errOpen)
            fds[n++] = {err[0], POLLIN, 0};
        // The wait is at most a second, after which the time left is worked out anew. An
        // interrupted poll goes on with revents still 0, so nothing is handled in that turn.
        if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), 1000))) <
                0 &&
            errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == toChild) {
                const ssize_t w = write(toChild, payload.data() + written, payload.size() - written);
                if (w > 0)
                    written += static_cast<std::size_t>(w);
                // Any other error ends the feeding but not the run: the worker's output and exit
                // code still decide.
                if (w < 0 && errno != EAGAIN && errno != EINTR)
                    written = payload.size();
                // Closing the pipe is what tells the worker that the replay is complete. An empty
                // payload gets here on the first turn.
                if (written >= payload.size()) {
                    close(toChild);
                    toChild = -1;
                }
                continue;
            }
            char buf[4096];
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            std::string& text = fds[i].fd == out[0] ? stdoutText : stderrText;
            if (r > 0) {
                // Output past the cap is still read but dropped, so the worker never stalls on a
                // full pipe. The size is tested before the append, so a text can end up to 4095
                // bytes over the cap.
                if (text.size() < kMaxOutput)
                    text.append(buf, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                (fds[i].fd == out[0] ? outOpen : errOpen) = false;
            }
        }
    }
    if (toChild >= 0)
        close(toChild);
    close(out[0]);
    close(err[0]);
    int status = 0;
    rusage usage{};
    // Reaps the worker, so that no zombie stays behind, and collects the CPU time of this one
    // child.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    verdict.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    // A kill at the deadline counts whatever the status says, and so does any SIGKILL, whoever
    // sent it.
    if (killed || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
        verdict.kind = Verdict::Kind::Refused;
        verdict.reason = "the replay did not play to its end within the verification's limits";
        return verdict;
    }
    if (WIFSIGNALED(status)) {
        verdict.reason = "the worker ended on signal " + std::to_string(WTERMSIG(status));
        return verdict;
    }
    const int code = WEXITSTATUS(status);
    if (code == 127) {
        verdict.reason = "cannot run the verification's runner \"" + runner_ + "\"";
        return verdict;
    }
    if (code == 2) {
        verdict.kind = Verdict::Kind::Refused;
        verdict.reason = RefusalOf(stderrText);
        return verdict;
    }
    if (code != 0) {
        verdict.reason =
            "the worker failed (exit code " + std::to_string(code) + "): " + LastLine(stderrText);
        return verdict;
    }
    // With exceptions off, bad JSON gives a discarded value, which fails the is_object test below.
    const nlohmann::json summary = nlohmann::json::parse(LastLine(stdoutText), nullptr, false);
    if (!summary.is_object() || !summary.contains("replay") || !summary["replay"].is_object() ||
        !summary["replay"]["points"].is_number_integer() ||
        !summary["replay"]["recordedPoints"].is_number_integer() || !summary["games"].is_array()) {
        verdict.reason = "the worker's summary cannot be read";
        return verdict;
    }
    // Set before the check for a finished game, so that refusal carries both scores too.
    verdict.points = summary["replay"]["points"].get<int>();
    verdict.recordedPoints = summary["replay"]["recordedPoints"].get<int>();
    if (summary["games"].empty()) {
        verdict.kind = Verdict::Kind::Refused;
        verdict.reason = "the replay's game does not end: only a finished game goes on a board";
        return verdict;
    }
    verdict.kind = Verdict::Kind::Verified;
    return verdict;
}

}  // namespace tumbler::board
