#pragma once
// Plays a posted replay with the game's own headless runner, in a worker process of its own with
// limits on its CPU time, its memory and its wall-clock time, and reads back the points that run
// ended with: the only points the board stores.

#include <string>
#include <string_view>

namespace tumbler::board {

struct VerifierLimits {
    int cpuSeconds = 60;                   // RLIMIT_CPU: the longest replay plays in under 30 s here
    std::size_t memoryBytes = 512u << 20;  // RLIMIT_AS; 0 for none (a sanitized build reserves terabytes)
    double wallSeconds = 90.0;             // then the worker is killed
};

struct Verdict {
    enum class Kind {
        Verified,  // the game played to its end here
        Refused,   // the replay is not one this game plays, or its game does not end
        Failed,    // the worker could not be run or broke: nothing is said of the replay
    };
    Kind kind = Kind::Failed;
    int points = 0;          // the points of this run
    int recordedPoints = 0;  // what the replay says it scored
    std::string reason;
    double cpuSeconds = 0.0;  // the worker's user and system time
};

class Verifier {
public:
    Verifier(std::string runner, VerifierLimits limits) : runner_(std::move(runner)), limits_(limits) {}

    // payload: the replay's link or its base64url text.
    Verdict Verify(std::string_view payload) const;
    const std::string& Runner() const { return runner_; }
    const VerifierLimits& Limits() const { return limits_; }

    // tumbler-headless beside this executable.
    static std::string RunnerBesideSelf();

private:
    std::string runner_;
    VerifierLimits limits_;
};

}  // namespace tumbler::board
