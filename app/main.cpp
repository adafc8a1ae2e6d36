// Entry point: the desktop window by default; --headless runs the game without one. The web build
// has no command line and runs the page's game; tumbler-headless runs every command line headless.
// Each front end reads the rest of the line with the same parser (hosts/options), which answers
// --help and --version wherever they stand before anything else of the game starts.

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessRunner.h"
#ifdef TUMBLER_WITH_WEB
#include "hosts/web/WebMain.h"
#endif
#ifdef TUMBLER_WITH_DESKTOP
#include "DesktopMain.h"
#endif

int main(int argc, char** argv) {
#ifdef TUMBLER_WITH_WEB
    // A page has no command line; its animation frames drive the game once RunWeb returns.
    (void)argc;
    (void)argv;
    return tumbler::RunWeb();
#else
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> rest;
#ifdef TUMBLER_HEADLESS_ONLY
    bool headless = true;
#else
    bool headless = false;
#endif
    for (const std::string& a : args) {
        if (a == "--headless") {
            headless = true;
        } else {
            rest.push_back(a);
        }
    }
    if (headless)
        return tumbler::RunHeadless(rest, /*exitAtEnd=*/true);
#ifdef TUMBLER_WITH_DESKTOP
    return tumbler::RunDesktop(args);
#else
    std::fputs("tumbler: this build has no window front end; run it with --headless\n", stderr);
    return 2;
#endif
#endif
}
