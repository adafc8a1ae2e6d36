#pragma once
// The desktop front end of the program: opens the window around a world and runs it. Until the game's
// scene is wired in here, the window shows the renderer's demo scene.

#include <string>
#include <vector>

namespace tumbler {

// args: the command line without the program name. Returns the process's exit code; when no window
// can be opened it says so and points to --headless.
int RunDesktop(const std::vector<std::string>& args);

}  // namespace tumbler
