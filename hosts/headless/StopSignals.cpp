#include "hosts/headless/StopSignals.h"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdint>

namespace tumbler {

namespace {

// The one piece of process-wide state of the hosts: a signal handler can reach nothing else. Lock-free
// atomics, as a handler may run on any of the process's threads, two of them at once.
std::atomic<int> g_received{0};
std::atomic<std::int64_t> g_firstAt{0};  // when the first signal came, in monotonic nanoseconds
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Signals closer together than this are one request: `timeout` sends its signal to the run and to the
// run's process group, so it arrives twice at once. One that comes later is a person asking again, for
// a run that no longer reaches its loop.
constexpr std::int64_t kRepeatNanoseconds = 1'000'000'000;

std::int64_t Now() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);  // safe in a handler
    // Never 0, which marks "no signal yet".
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec + 1;
}

extern "C" void RecordStop(int signal) {
    const std::int64_t now = Now();
    std::int64_t first = 0;
    if (g_firstAt.compare_exchange_strong(first, now)) {
        g_received.store(signal);
        return;
    }
    if (now - first < kRepeatNanoseconds)
        return;
    // The default action, once this handler returns (the signal is blocked while it runs).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

}  // namespace

StopSignals::StopSignals() : before_{} {
    g_received.store(0);
    g_firstAt.store(0);
    struct sigaction action {};
    action.sa_handler = RecordStop;
    // While one is handled the others wait, on this thread.
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &before_[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &before_[i], nullptr);
}

int StopSignals::Received() {
    return g_received.load();
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace tumbler
