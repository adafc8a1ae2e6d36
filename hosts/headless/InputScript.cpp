/*
 * Reads an input script's text from a file and turns it into a list of timed actions. The caller
 * gets the text with ReadFile and passes it to Parse, which goes line by line: it cuts off the
 * comment, peels off the time and the action name with NextWord, and keeps what is left as the
 * argument. A bad line ends the parse with no partial script; otherwise the actions are sorted by
 * time at the end.
 */
#include "hosts/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/SafeFile.h"

namespace tumbler {

namespace {
// A word of the script in double quotes, for a message.
std::string Quoted(std::string_view word) {
    std::string q;
    q.reserve(word.size() + 2);
    q += '"';
    q += word;
    q += '"';
    return q;
}

// '\r' counts as a blank, so a file with CRLF line ends parses like one with plain line feeds.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Cuts the first word off s: " 1.5 tap" returns "1.5" and leaves " tap". When no blank follows the
// word, s becomes empty.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    std::size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

bool ParseTime(std::string_view word, double& out) {
    // strtod wants a terminated string; a word is short, so copy it.
    std::string w(word);
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    // The whole word must be used up, so "1.5s" is refused. isfinite turns away "inf", "nan" and a
    // number too large for a double, such as 1e999.
    return !w.empty() && end == w.c_str() + w.size() && std::isfinite(out) && out >= 0.0;
}

struct ActionName {
    std::string_view name;
    ScriptAction::Kind kind;
    bool needsArg;
};
// Names match exactly, so "Tap" is unknown. A new action needs a row here and its name in the
// unknown-action message, which lists them by hand.
constexpr ActionName kActions[] = {
    {"down", ScriptAction::Kind::Down, false},    {"up", ScriptAction::Kind::Up, false},
    {"tap", ScriptAction::Kind::Tap, false},      {"button", ScriptAction::Kind::Button, true},
    {"toggle", ScriptAction::Kind::Toggle, true}, {"key", ScriptAction::Kind::Key, true},
};
}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, ScriptError& error) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    // The last line sets pos to text.size() + 1, which ends the loop. A final line break gives one
    // more pass with an empty line, which is skipped; an empty text yields a script with no
    // actions.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The cut comes before any parsing, so a control name cannot hold a '#'.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        auto fail = [&](std::string message) {
            error = {lineNo, std::move(message)};
            return std::nullopt;
        };
        if (line.find('\0') != std::string_view::npos)
            return fail("unexpected NUL byte");
        ScriptAction action;
        action.line = lineNo;
        std::string_view rest = line;
        std::string_view timeWord = NextWord(rest);
        if (!ParseTime(timeWord, action.time)) {
            return fail("expected a time in seconds (a number >= 0), found \"" + std::string(timeWord) +
                        "\"");
        }
        std::string_view name = NextWord(rest);
        const ActionName* found = nullptr;
        for (const ActionName& a : kActions) {
            if (a.name == name)
                found = &a;
        }
        if (found == nullptr) {
            return fail("unknown action " + Quoted(name) +
                        " (expected down, up, tap, button NAME, toggle NAME or key K)");
        }
        action.kind = found->kind;
        // For "2.5 button Play Again # retry", rest is now "Play Again", with its inner space
        // kept.
        rest = Trim(rest);
        if (found->needsArg) {
            if (rest.empty())
                return fail(Quoted(name) + " needs a name after it");
            action.arg = std::string(rest);  // control names may hold spaces
        } else if (!rest.empty()) {
            return fail(Quoted(name) + " takes nothing after it, found " + Quoted(rest));
        }
        script.actions.push_back(std::move(action));
    }
    // Lines may stand in any time order. The sort must be stable: with "2 down" above "2 up", an
    // unstable one could put the release before the press.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return script;
}

bool InputScript::ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::string why;
    if (ReadRegularFile(path, kMaxFileBytes, "an input script", FollowLinks::Yes, text, why))
        return true;
    error = "cannot read the input script \"" + path + "\": " + why;
    return false;
}

}  // namespace tumbler
