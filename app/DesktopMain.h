#pragma once
// The desktop front end of the program: opens the window around the game's world and runs it (the
// renderer's demo scene with --demo). A script or the autoplayer can play it, at a fixed step if asked,
// so that a screenshot shows a chosen moment of a chosen look.

#include <string>
#include <vector>

namespace tumbler {

// args: the command line without the program name. Returns the process's exit code; when no window
// can be opened it says so and points to --headless.
int RunDesktop(const std::vector<std::string>& args);

}  // namespace tumbler
