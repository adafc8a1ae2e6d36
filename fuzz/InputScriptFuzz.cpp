// Hands any text to the headless runner's input script parser. It either gives actions in time
// order (equal times in line order), each on a line the text has, with a name wherever the action
// needs one, or stops at a line the text has with a reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "hosts/headless/InputScript.h"

namespace {

using namespace tumbler;
using fuzz::Check;

bool NeedsName(ScriptAction::Kind kind) {
    return kind == ScriptAction::Kind::Button || kind == ScriptAction::Kind::Toggle ||
           kind == ScriptAction::Kind::Key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lineBreaks = 0;
    for (char c : text)
        lineBreaks += c == '\n' ? 1 : 0;
    const auto lines = static_cast<int>(lineBreaks + 1);

    ScriptError error;
    const auto script = InputScript::Parse(text, error);
    if (!script) {
        Check(error.line >= 1 && error.line <= lines);
        Check(!error.message.empty());
        return 0;
    }
    const ScriptAction* previous = nullptr;
    for (const ScriptAction& a : script->actions) {
        Check(std::isfinite(a.time) && a.time >= 0.0);
        Check(a.line >= 1 && a.line <= lines);
        Check(NeedsName(a.kind) != a.arg.empty());
        if (previous != nullptr) {
            Check(previous->time <= a.time);
            Check(previous->time < a.time || previous->line < a.line);
        }
        previous = &a;
    }
    return 0;
}
