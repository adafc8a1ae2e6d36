#pragma once
// The headless runner's input script: one action per line, "TIME ACTION [ARG]", TIME in seconds
// since start; "#" starts a comment. Parsing stops at the first bad line with its number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

struct ScriptAction {
    enum class Kind { Down, Up, Tap, Button, Toggle, Key };
    double time = 0.0;
    Kind kind = Kind::Down;
    std::string arg;  // the control's name or the key
    int line = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct InputScript {
    std::vector<ScriptAction> actions;  // in time order; equal times keep their file order

    // Either a script or the first error.
    static std::optional<InputScript> Parse(std::string_view text, ScriptError& error);
    // The whole text of a script file; false, with "cannot read the input script "PATH": why", when
    // it cannot be opened or read to its end (a folder, an I/O error).
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
};

}  // namespace tumbler
