#pragma once
// The desktop binary's command line: window size, a time limit, a fixed frame step and a final
// screenshot for scripts and tests. Unknown arguments are left for the caller (app/ has its own).

#include <optional>
#include <string>
#include <vector>

namespace tumbler {

struct DesktopOptions {
    int width = 540;
    int height = 960;
    std::optional<double> seconds;  // quit after this much time (game time under a fixed step)
    // Each frame steps exactly 1/fixedFrameRate seconds, as fast as the machine draws: the same
    // frames as a headless run at that rate, for scripted runs and screenshots of a chosen moment.
    std::optional<double> fixedFrameRate;
    std::string screenshot;  // write the last frame here before quitting
    int targetFrameRate = 60;
    bool vsync = true;
    std::string title = "Tumbler";
    std::string audioDevice;  // OpenAL's name of the output; empty for the default one

    // Reads --size WxH, --seconds S, --fps F and --screenshot FILE out of args; returns the
    // arguments it did not take, or an error message in `error` for a malformed value.
    static DesktopOptions Parse(const std::vector<std::string>& args, std::vector<std::string>& rest,
                                std::string& error);
};

}  // namespace tumbler
