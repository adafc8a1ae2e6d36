/*
 * Reads the command line of both front ends from one table, which also yields the usage text.
 * Parse looks each argument up in kOptions, has ReadValue check its value into a Value, and lets
 * the row's take function store that in the CommandLine. Refusals are held back until the whole
 * line is read, and conflicts with a replay are judged last. The functions at the end turn a name
 * or number given by the player into an index in a list of names.
 */
#include "hosts/options/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/AsciiCase.h"

namespace tumbler {

namespace {

// Decides two things: whether Parse consumes the argument after the option (all but Flag do), and
// which check ReadValue makes of it.
enum class Kind {
    Flag,
    Integer,  // a whole number in [low, high]
    Number,   // a finite decimal number in [low, high]
    Size,     // WIDTHxHEIGHT, each in [low, high]
    Text,     // a name, a file, a folder, a link: anything but empty
};

// Bits of the front ends that take an option.
constexpr unsigned kWindow = 1;
// A bit of its own, so that one mask can name either front end or both and a single & tests it.
constexpr unsigned kRunner = 2;
constexpr unsigned kBoth = kWindow | kRunner;

unsigned Bit(FrontEnd frontEnd) {
    return frontEnd == FrontEnd::Window ? kWindow : kRunner;
}

// Carries one checked value from ReadValue to a row's take function. Only the members that belong
// to the option's kind are filled. The text points at the caller's argument, so a take function
// copies the string and does not keep the pointer.
struct Value {
    std::uint64_t integer = 0;
    double number = 0.0;
    int width = 0;
    int height = 0;
    const std::string* text = nullptr;
};

// One row of the table. The defaults describe a flag that both front ends take and that may stand
// beside a replay, so a row spells out only where it differs.
struct Option {
    std::string_view name;
    Kind kind = Kind::Flag;
    std::string_view placeholder;  // the value's name in the usage text
    // Must read on from the option's name: "--fps: expected a frame rate from 1 to 10000, found
    // "0"". The text is not derived from the limits below, so the two have to be changed together.
    std::string_view expected;     // what a refusal says was expected
    // The range of a number or a size's sides; a whole number's is [least, most], exactly.
    double low = 0.0;
    double high = 0.0;
    // Kept apart from the doubles above, because a double holds whole numbers exactly only up to
    // 2^53, while a seed may use all 64 bits.
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    unsigned takers = kBoth;
    // The front ends where --replay decides what this option would: it is refused beside a replay.
    unsigned replayDecides = 0;
    // Line breaks are written by hand here; Usage adds the indent after each one, so the text
    // itself carries none.
    std::string_view help;
    // A plain function pointer, which a lambda without captures converts to, so the table can be a
    // compile-time constant. Parse calls it without a test for null: each row has to set it.
    void (*take)(CommandLine&, const Value&) = nullptr;
};

// As an upper limit this refuses nothing; a number too big for 64 bits already fails in ReadWhole.
constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();

// In the order of the usage text. The ranges are the ones each front end has always checked; a name
// may be anything but empty, which an unset shell variable would give and which would quietly mean
// the default in its stead (the player's own data folder, no script, a throwaway folder).
constexpr std::array kOptions{
    Option{.name = "--seed",
           .kind = Kind::Integer,
           .placeholder = "N",
           .expected = "a whole number >= 0",
           .most = kAny,
           .replayDecides = kBoth,
           .help = "the world's random source: themes, obstacle layouts, pitches, the\n"
                   "autoplayer (1 unless told)",
           .take = [](CommandLine& c, const Value& v) { c.seed = v.integer; }},
    Option{.name = "--fps",
           .kind = Kind::Number,
           .placeholder = "F",
           .expected = "a frame rate from 1 to 10000",
           .low = 1.0,
           .high = 10000.0,
           .replayDecides = kRunner,
           .help = "step every frame by exactly 1/F seconds of game time (the runner: 60\n"
                   "unless told; the window: by the time that passed)",
           .take = [](CommandLine& c, const Value& v) { c.fps = v.number; }},
    Option{.name = "--seconds",
           .kind = Kind::Number,
           .placeholder = "S",
           .expected = "seconds from 0 to 10000000",
           .high = 1e7,
           .replayDecides = kRunner,
           .help = "how long to run, in game seconds under --fps (the runner: 60 unless\n"
                   "told; the window: until it is closed)",
           .take = [](CommandLine& c, const Value& v) { c.seconds = v.number; }},
    Option{.name = "--frames",
           .kind = Kind::Integer,
           .placeholder = "N",
           .expected = "a whole number >= 0",
           .most = std::numeric_limits<std::int64_t>::max(),
           .takers = kRunner,
           .replayDecides = kRunner,
           .help = "how many frames to run; overrides --seconds",
           .take = [](CommandLine& c, const Value& v) { c.frames = static_cast<std::int64_t>(v.integer); }},
    Option{.name = "--games",
           .kind = Kind::Integer,
           .placeholder = "N",
           .expected = "a whole number from 1 to 1000000000",
           .least = 1,
           .most = 1000000000,
           .takers = kRunner,
           .replayDecides = kRunner,
           .help = "stop once N games have ended",
           .take = [](CommandLine& c, const Value& v) { c.games = static_cast<int>(v.integer); }},
    Option{.name = "--data-dir",
           .kind = Kind::Text,
           .placeholder = "DIR",
           .expected = "a folder",
           .help = "where the save file, statistics and preferences go (the window:\n"
                   "$XDG_DATA_HOME/tumbler or ~/.local/share/tumbler; the runner: a fresh\n"
                   "folder, removed at the end)",
           .take = [](CommandLine& c, const Value& v) { c.dataDir = *v.text; }},
    Option{.name = "--input",
           .kind = Kind::Text,
           .placeholder = "FILE",
           .expected = "a file",
           .replayDecides = kBoth,
           .help = "play an input script, a TIME ACTION [NAME] a line (down, up, tap,\n"
                   "button NAME, toggle NAME, key K)",
           .take = [](CommandLine& c, const Value& v) { c.inputFile = *v.text; }},
    Option{.name = "--autoplay",
           .replayDecides = kBoth,
           .help = "let the built-in player play",
           .take = [](CommandLine& c, const Value&) { c.autoplay = true; }},
    Option{.name = "--replay",
           .kind = Kind::Text,
           .placeholder = "LINK-OR-FILE",
           .expected = "a replay link or file",
           .help = "play a replay back instead, in a data folder of its own",
           .take = [](CommandLine& c, const Value& v) { c.replay = *v.text; }},
    Option{.name = "--trace",
           .kind = Kind::Text,
           .placeholder = "FILE",
           .expected = "a file",
           .takers = kRunner,
           .help = "write one JSON line per frame",
           .take = [](CommandLine& c, const Value& v) { c.traceFile = *v.text; }},
    Option{.name = "--size",
           .kind = Kind::Size,
           .placeholder = "WxH",
           .expected = "a size WIDTHxHEIGHT from 1x1 to 16384x16384, such as 540x960",
           .low = 1.0,
           .high = 16384.0,
           .takers = kWindow,
           .help = "the window's size in pixels (540x960 unless told)",
           .take =
               [](CommandLine& c, const Value& v) {
                   c.width = v.width;
                   c.height = v.height;
               }},
    Option{.name = "--screenshot",
           .kind = Kind::Text,
           .placeholder = "FILE",
           .expected = "a file",
           .takers = kWindow,
           .help = "write the last frame as a PNG before quitting",
           .take = [](CommandLine& c, const Value& v) { c.screenshot = *v.text; }},
    Option{.name = "--theme",
           .kind = Kind::Text,
           .placeholder = "NAME",
           .expected = "a name",
           .takers = kWindow,
           .help = "play only this slice theme: its name in the content, in any case,\n"
                   "or its 0-based number",
           .take = [](CommandLine& c, const Value& v) { c.theme = *v.text; }},
    Option{.name = "--scheme",
           .kind = Kind::Text,
           .placeholder = "NAME",
           .expected = "a name",
           .takers = kWindow,
           .help = "start in this colour scheme, named the same way (with --demo: the\n"
                   "number of one of the demo's)",
           .take = [](CommandLine& c, const Value& v) { c.scheme = *v.text; }},
    Option{.name = "--demo",
           .takers = kWindow,
           .help = "show the renderer's demo scene instead",
           .take = [](CommandLine& c, const Value&) { c.demo = true; }},
    Option{.name = "--pitch",
           .kind = Kind::Number,
           .placeholder = "DEG",
           .expected = "an angle in degrees from -90 to 90",
           .low = -90.0,
           .high = 90.0,
           .takers = kWindow,
           .help = "with --demo: the camera rig's pitch",
           .take = [](CommandLine& c, const Value& v) { c.demoPitch = static_cast<float>(v.number); }},
    Option{.name = "--rig-z",
           .kind = Kind::Number,
           .placeholder = "Z",
           .expected = "a distance from -1000 to 1000",
           .low = -1000.0,
           .high = 1000.0,
           .takers = kWindow,
           .help = "with --demo: the camera rig's place along z",
           .take = [](CommandLine& c, const Value& v) { c.demoRigZ = static_cast<float>(v.number); }},
    Option{.name = "--fov",
           .kind = Kind::Number,
           .placeholder = "DEG",
           .expected = "an angle in degrees from 1 to 179",
           .low = 1.0,
           .high = 179.0,
           .takers = kWindow,
           .help = "with --demo: the camera's vertical field of view",
           .take = [](CommandLine& c, const Value& v) { c.demoFieldOfView = static_cast<float>(v.number); }},
    Option{.name = "--headless",
           .takers = kRunner,
           .help = "run the game with no window (tumbler-headless needs not be told)",
           .take = [](CommandLine& c, const Value&) { c.headless = true; }},
    Option{.name = "--help",
           .help = "print this text and exit",
           .take = [](CommandLine& c, const Value&) { c.help = true; }},
    Option{.name = "--version",
           .help = "print the version and exit",
           .take = [](CommandLine& c, const Value&) { c.version = true; }},
};

// Compares the whole argument, case included, so "--seed=5" and "--Seed" are both unknown. The
// pointer leads into the constant table and stays valid for the life of the program.
const Option* FindOption(std::string_view name) {
    for (const Option& o : kOptions) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

// Digits only: no sign, no spaces, nothing after them.
bool ReadWhole(std::string_view text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    // For an unsigned type from_chars takes no sign and skips no spaces, so "-1", "+1" and " 1"
    // stop at their first character with an error.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The end must be reached as well: "12x" parses as 12 but stops at the x. A number past 64
    // bits sets ec. After a false the output may still have been written, as with "12x", so
    // callers must not use it.
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ReadNumber(const std::string& text, double& out) {
    // strtod would skip leading spaces without a word, so they are refused beforehand. The cast is
    // needed because isspace is undefined for a negative char, which a byte of a non-ASCII letter
    // can be.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0)
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Something must follow the number for end to fall short, as in "60fps". The finite test
    // refuses "inf" and "nan", which strtod accepts, and "1e400", which overflows to infinity;
    // "1e3" passes as 1000.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// True when the text has the form of the option's kind and lies in its range, both ends included.
// After a false, v may be partly filled and is to be dropped.
bool ReadValue(const Option& o, const std::string& text, Value& v) {
    switch (o.kind) {
        case Kind::Flag:
            return true;
        case Kind::Integer:
            return ReadWhole(text, v.integer) && v.integer >= o.least && v.integer <= o.most;
        case Kind::Number:
            return ReadNumber(text, v.number) && v.number >= o.low && v.number <= o.high;
        case Kind::Size: {
            const auto x = text.find_first_of("xX");
            std::uint64_t w = 0, h = 0;
            // "540x960" splits into "540" and "960". A missing side, as in "x960", is an empty
            // text and fails, and in "1x2x3" the second part "2x3" is not all digits.
            if (x == std::string::npos || !ReadWhole(std::string_view(text).substr(0, x), w) ||
                !ReadWhole(std::string_view(text).substr(x + 1), h))
                return false;
            auto inRange = [&](std::uint64_t n) {
                return static_cast<double>(n) >= o.low && static_cast<double>(n) <= o.high;
            };
            // The narrowing may lose digits, so the range is judged on the 64-bit numbers below:
            // 4294967297 would become 1 as an int, yet it is refused as above 16384.
            v.width = static_cast<int>(w);
            v.height = static_cast<int>(h);
            return inRange(w) && inRange(h);
        }
        case Kind::Text:
            // Borrowed, not copied: the string has to outlive v, which holds in Parse, where it is
            // an element of args.
            v.text = &text;
            return !text.empty();
    }
    return false;
}

// The front end passed in is the one refusing, so the message names the other one as the option's
// owner.
std::string TakenElsewhere(const Option& o, FrontEnd frontEnd) {
    if (frontEnd == FrontEnd::Window)
        return std::string(o.name) +
               " is the headless runner's (tumbler --headless); the window does not take it";
    return std::string(o.name) +
           " is the window's (tumbler without --headless); the headless runner does not take it";
}

}  // namespace

// On success the error is left untouched; on nullopt it holds one message, the first refusal or
// else the first conflict with a replay. An option is stored only after it is known, has its
// value, belongs to this front end and passes its check.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, FrontEnd frontEnd,
                                              std::string& error) {
    CommandLine line;
    std::string refusal;  // the first one; the rest of the line is still read for --help
    auto refuse = [&](std::string why) {
        if (refusal.empty())
            refusal = std::move(why);
    };
    // The accepted options, in the order given. The conflict with --replay can be judged only
    // after the loop, since --replay may come before or after the options it rules out.
    std::vector<const Option*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* o = FindOption(a);
        if (o == nullptr) {
            // It is not known whether an unknown option has a value, so nothing is skipped. In
            // "--sede 5" the 5 is then refused as an option too, but the first refusal, about
            // "--sede", is the one kept.
            refuse("unknown option \"" + a + "\"");
            continue;
        }
        Value v;
        const std::string* text = nullptr;
        if (o->kind != Kind::Flag) {
            // A number never starts with "--": what follows is the next option, not this one's value.
            const bool nextIsOption =
                i + 1 < args.size() && o->kind != Kind::Text && args[i + 1].rfind("--", 0) == 0;
            // The index stays where it is, so in "--seed --help" the next turn still finds --help.
            // A single dash does not count as an option, which lets "--pitch -30" through, and a
            // text value may start with two dashes.
            if (i + 1 >= args.size() || nextIsOption) {
                refuse(a + " needs a value");
                continue;
            }
            // Consumed before the test of the front end below, so that the value of an option
            // refused there is not then read as an option itself.
            text = &args[++i];
        }
        if ((o->takers & Bit(frontEnd)) == 0) {
            refuse(TakenElsewhere(*o, frontEnd));
            continue;
        }
        if (text != nullptr && !ReadValue(*o, *text, v)) {
            refuse(a + ": expected " + std::string(o->expected) + ", found \"" + *text + "\"");
            continue;
        }
        // Given twice, an option's last accepted value wins, as each take overwrites its field.
        o->take(line, v);
        given.push_back(o);
    }
    // Comes before the refusals, so "--bogus --help" still gives the help. The line returned may
    // then lack the options that were refused, so a caller has to look at help and version before
    // it starts a run.
    if (line.help || line.version)
        return line;
    if (!refusal.empty()) {
        error = refusal;
        return std::nullopt;
    }
    // Empty means not given, as ReadValue refuses an empty text.
    if (!line.replay.empty()) {
        // A replay brings its own seed, input (and, headless, its frames and steps).
        for (const Option* o : given) {
            // Depends on the front end: --fps beside --replay is refused for the runner but
            // allowed in the window, while --seed is refused in both.
            if ((o->replayDecides & Bit(frontEnd)) != 0) {
                error = std::string(o->name) + " does not go with --replay: the replay decides the run";
                return std::nullopt;
            }
        }
    }
    return line;
}

// The option rows come from kOptions, so a new row there shows up here by itself; the keys and
// exit codes below are fixed text to be kept in step by hand. The result is the same for both
// front ends.
std::string CommandLine::Usage() {
    std::string text =
        "usage: tumbler [OPTION]...             play in a window\n"
        "       tumbler --headless [OPTION]...  play with no window, as fast as the "
        "machine goes\n"
        "       tumbler-headless [OPTION]...    the same runner, built without the window's libraries\n"
        "\n"
        "Options, and the front ends that take them (the window, the runner, or both):\n";
    // Widths count characters, and the name column includes the two leading spaces.
    constexpr std::size_t kNameColumn = 24;
    constexpr std::size_t kTakersColumn = 8;
    for (const Option& o : kOptions) {
        std::string row = "  ";
        row += o.name;
        if (!o.placeholder.empty()) {
            row += ' ';
            row += o.placeholder;
        }
        // Pads to the column but keeps at least one space after a long name: "  --seed N" grows
        // from 10 to 24, and "  --replay LINK-OR-FILE", 23 long, just fits with its one space.
        row.resize(std::max(row.size() + 1, kNameColumn), ' ');
        // Measured from the row and not assumed to be 24, so the next column keeps its width even
        // after a name that overruns.
        const std::size_t takersAt = row.size();
        row += o.takers == kBoth ? "both" : o.takers == kWindow ? "window" : "runner";
        row.resize(takersAt + kTakersColumn, ' ');
        // Taken before the help is added, while the row ends where the help begins: 24 + 8 = 32
        // spaces for a name that fits. Continuation lines then start under the first one.
        const std::string indent(row.size(), ' ');
        for (char c : o.help) {
            row += c;
            if (c == '\n')
                row += indent;
        }
        text += row;
        text += '\n';
    }
    text +=
        "\n"
        "Keys, in the window:\n"
        "  Space (or the left mouse button, a finger)  hold to smash down through the rings\n"
        "  Escape    pause, and resume from the pause menu; close the settings\n"
        "  Ctrl+Q    quit, as closing the window does (QUIT in the pause menu too)\n"
        "  P         save a screenshot at three times the window's size (screenshot_NNNNNN.png)\n"
        "  C         print the link of a replay of the game so far, and put it on the clipboard\n"
        "\n"
        "Exit codes: 0 the run finished; 1 no window could be opened; 2 a bad option, input script or\n"
        "replay; 3 the content, the data folder, the scene or the trace file could not be used; 128 plus\n"
        "the signal's number when SIGTERM, SIGINT or SIGHUP ended a headless run.\n";
    return text;
}

std::string_view CommandLine::ShortUsage(FrontEnd frontEnd) {
    return frontEnd == FrontEnd::Window ? "usage: tumbler [OPTION]... (--help lists them)"
                                        : "usage: tumbler --headless [OPTION]... (--help lists them)";
}

// Adjacent literals are joined at compile time, so TUMBLER_VERSION has to be a string literal,
// defined outside this code. The view stays valid, as literals last as long as the program.
std::string_view CommandLine::VersionLine() {
    return "tumbler " TUMBLER_VERSION;
}

// Gives the index of the name, or -1. Names are tried first, so a name made of digits wins over
// the position of that number, and of two names that differ only in case the first is found.
int FindByName(const std::vector<std::string>& names, std::string_view key) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringAsciiCase(names[i], key))
            return static_cast<int>(i);
    }
    std::uint64_t index = 0;
    // Comparing the number written back with the key refuses leading zeros: "07" reads as 7 but
    // comes back as "7". With three names "2" gives the last one and "3" gives -1.
    if (ReadWhole(key, index) && index < names.size() && std::to_string(index) == key)
        return static_cast<int>(index);
    return -1;
}

// FindByName with a message for the player: the error is written only when nothing matches, and it
// lists the names there are to choose from.
std::optional<int> ChooseByName(const std::vector<std::string>& names, std::string_view key,
                                std::string_view what, std::string_view plural, std::string& error) {
    const int i = FindByName(names, key);
    if (i >= 0)
        return i;
    // With what "theme", plural "themes" and the names A and B, the key "x" gives: no theme "x" in
    // the content (the themes: A, B; or a 0-based number).
    error = "no " + std::string(what) + " \"" + std::string(key) + "\" in the content (the " +
            std::string(plural) + ": ";
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (n > 0)
            error += ", ";
        error += names[n];
    }
    error += "; or a 0-based number)";
    return std::nullopt;
}

}  // namespace tumbler
