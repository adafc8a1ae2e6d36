#pragma once
// The window's icon, the same picture the desktop entry names: the installed hicolor icon beside the
// binary (../share/icons/hicolor), or the build tree's link to the source's icons (icons/hicolor).

#include <string>

struct SDL_Window;

namespace tumbler {

class Log;

// Where the icon of `size` pixels is for a binary in executableFolder; empty when it is not there.
std::string WindowIconFile(const std::string& executableFolder, int size);

// Sets the window's icon from that file; logs, and leaves the window as it was, when there is none.
void SetWindowIcon(SDL_Window* window, Log& log);

}  // namespace tumbler
