#include "hosts/headless/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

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
    return !w.empty() && end == w.c_str() + w.size() && std::isfinite(out) && out >= 0.0;
}

struct ActionName {
    std::string_view name;
    ScriptAction::Kind kind;
    bool needsArg;
};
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
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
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
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return script;
}

bool InputScript::ReadFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    auto fail = [&](const std::string& why) {
        error = "cannot read the input script \"" + path + "\": " + why;
        return false;
    };
    std::string why;
    const int fd = OpenRegularFile(path, O_RDONLY, why, 0, FollowLinks::Yes);
    if (fd < 0)
        return fail(why);
    const std::string tooLarge =
        "it is larger than " + std::to_string(kMaxFileBytes) + " bytes, the limit for an input script";
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return fail(tooLarge);
    }
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            text.clear();
            return fail(std::strerror(err));
        }
        if (n == 0)
            break;
        // It may grow while it is read.
        if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            ::close(fd);
            text.clear();
            return fail(tooLarge);
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace tumbler
