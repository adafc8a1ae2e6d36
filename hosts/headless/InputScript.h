#pragma once
// The headless runner's input script: one action per line, "TIME ACTION [ARG]", TIME in seconds
// since start; "#" starts a comment. Parsing stops at the first bad line with its number.

#include <cstddef>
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

    // Far more than any script a person or a tool writes (some 50,000 lines), and small enough that a
    // wrong file named by mistake is refused before it fills the memory.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Either a script or the first error.
    static std::optional<InputScript> Parse(std::string_view text, ScriptError& error);
    // The whole text of a script file; false, with "cannot read the input script "PATH": why", when
    // it cannot be opened or read to its end (a folder, an I/O error), or it is no regular file (a
    // FIFO would wait for ever for a writer, a device such as /dev/zero never ends) or is larger than
    // kMaxFileBytes. A link is followed: the script is a file its user names.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
};

}  // namespace tumbler
