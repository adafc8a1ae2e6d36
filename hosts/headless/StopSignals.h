#pragma once
// SIGTERM, SIGINT and SIGHUP ask a run to end, as closing its window or reaching its last frame
// would: the handler only records which signal came (all that a handler may safely do), and the
// frame loop looks between frames and ends the run the ordinary way, so what it has saved stays and
// its scratch folder goes. Signals within a second of the first are the same request (`timeout`
// sends two at once); one that comes a second or more later ends the process at once, for a run that
// no longer reaches its loop.

#include <signal.h>

namespace tumbler {

class StopSignals {
public:
    // Installs the handlers for the object's life; the ones before come back afterwards.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop since the handlers were installed, or 0.
    static int Received();
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* Name(int signal);

private:
    struct sigaction before_[3];
};

}  // namespace tumbler
