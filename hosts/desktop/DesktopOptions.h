#pragma once
// The window's own settings from the command line: its size, a time limit, a fixed frame step and a
// final screenshot for scripts and tests. The command line itself is read by hosts/options, for the
// window and the headless runner alike.

#include <optional>
#include <string>

namespace tumbler {

struct CommandLine;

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

    // --size WxH, --seconds S, --fps F and --screenshot FILE of a command line read for the window;
    // what it did not give keeps the default above.
    static DesktopOptions From(const CommandLine& line);
};

}  // namespace tumbler
