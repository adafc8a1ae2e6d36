#include "hosts/headless/RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tumbler {

namespace {
bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseInteger(const std::string& s, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end == s.c_str() + s.size() && errno == 0;
}
}  // namespace

std::int64_t RunnerOptions::FrameBudget() const {
    if (frames >= 0)
        return frames;
    return static_cast<std::int64_t>(std::llround(seconds * fps));
}

const char* RunnerOptions::Usage() {
    return "usage: tumbler --headless [--seed N] [--fps F] [--seconds S | --frames N] [--games N]\n"
           "                          [--data-dir DIR] [--input FILE] [--autoplay] [--trace FILE]\n"
           "       tumbler --headless --replay LINK-OR-FILE [--data-dir DIR] [--trace FILE]";
}

std::optional<RunnerOptions> RunnerOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        auto bad = [&](const std::string& v, const char* what) {
            error = a + ": expected " + what + ", found \"" + v + "\"";
            return std::nullopt;
        };
        double d = 0;
        long long n = 0;
        if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v)
                return std::nullopt;
            if (!ParseInteger(*v, n) || n < 0)
                return bad(*v, "a whole number >= 0");
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--fps") {
            const std::string* v = value("a frame rate");
            if (!v)
                return std::nullopt;
            if (!ParseNumber(*v, d) || d < 1.0 || d > 10000.0)
                return bad(*v, "a frame rate from 1 to 10000");
            o.fps = d;
        } else if (a == "--seconds") {
            const std::string* v = value("a duration");
            if (!v)
                return std::nullopt;
            if (!ParseNumber(*v, d) || d < 0.0 || d > 1e7)
                return bad(*v, "seconds from 0 to 10000000");
            o.seconds = d;
        } else if (a == "--frames") {
            const std::string* v = value("a frame count");
            if (!v)
                return std::nullopt;
            if (!ParseInteger(*v, n) || n < 0)
                return bad(*v, "a whole number >= 0");
            o.frames = n;
        } else if (a == "--games") {
            const std::string* v = value("a game count");
            if (!v)
                return std::nullopt;
            if (!ParseInteger(*v, n) || n < 1 || n > 1000000000)
                return bad(*v, "a whole number >= 1");
            o.games = static_cast<int>(n);
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v)
                return std::nullopt;
            // An empty name (an unset shell variable) would play into a throwaway folder in its
            // stead, and lose the run's files; the same for the other names below.
            if (v->empty())
                return bad(*v, "a folder");
            o.dataDir = *v;
        } else if (a == "--input") {
            const std::string* v = value("a file");
            if (!v)
                return std::nullopt;
            if (v->empty())
                return bad(*v, "a file");
            o.inputFile = *v;
        } else if (a == "--replay") {
            const std::string* v = value("a replay link or file");
            if (!v)
                return std::nullopt;
            if (v->empty())
                return bad(*v, "a replay link or file");
            o.replay = *v;
        } else if (a == "--trace") {
            const std::string* v = value("a file");
            if (!v)
                return std::nullopt;
            if (v->empty())
                return bad(*v, "a file");
            o.traceFile = *v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (!o.replay.empty()) {
        // A replay brings its own seed, frames, steps and input.
        for (const std::string& a : args) {
            if (a == "--input" || a == "--autoplay" || a == "--seed" || a == "--fps" || a == "--seconds" ||
                a == "--frames" || a == "--games") {
                error = a + " does not go with --replay: the replay decides the run";
                return std::nullopt;
            }
        }
    }
    return o;
}

}  // namespace tumbler
