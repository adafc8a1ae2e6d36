#include "hosts/headless/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace tumbler {

namespace {

// The one piece of process-wide state of the hosts: a signal handler can reach nothing else.
volatile std::sig_atomic_t g_received = 0;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RecordStop(int signal) {
    g_received = signal;
}

}  // namespace

StopSignals::StopSignals() : before_{} {
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = RecordStop;
    sigemptyset(&action.sa_mask);
    // Once: a second signal finds the default action again and ends the process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &before_[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &before_[i], nullptr);
}

int StopSignals::Received() {
    return g_received;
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
