// Entry point. Until the game and its hosts exist, this steps an empty world headless to show the
// engine's frame loop running.

#include <cstdio>
#include <string>

#include "platform/World.h"

int main(int argc, char** argv) {
    int frames = 180;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::stoi(argv[++i]);
    }
    tumbler::World world(1);
    world.Logger().Write("Tumbler: headless world (no window yet), " + std::to_string(frames) + " frames at 60 fps");
    for (int f = 0; f < frames; ++f) world.Step(1.0f / 60.0f);
    std::printf("{\"frames\": %lld, \"seconds\": %.3f}\n", static_cast<long long>(world.Clock().FrameCount()),
                world.Clock().RealtimeSinceStartup());
    return 0;
}
