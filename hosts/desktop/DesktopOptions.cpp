/*
 * Lays the parsed command line over the default window options; target frame rate, vsync, title
 * and audio device stay at their defaults.
 */
#include "hosts/desktop/DesktopOptions.h"

#include "hosts/options/CommandLine.h"

namespace tumbler {

DesktopOptions DesktopOptions::From(const CommandLine& line) {
    DesktopOptions o;
    o.width = line.width.value_or(o.width);
    o.height = line.height.value_or(o.height);
    o.seconds = line.seconds;
    o.fixedFrameRate = line.fps;
    o.screenshot = line.screenshot;
    return o;
}

}  // namespace tumbler
