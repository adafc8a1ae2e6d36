#pragma once
// The command line of both front ends: the window (`tumbler`) and the headless runner (`tumbler
// --headless`, `tumbler-headless`). One table lists every option with the kind of value it takes and
// the front ends that take it, so a value is refused with the same words wherever it is given, an
// option of the other front end says which one takes it, and one usage text lists each option once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

enum class FrontEnd {
    Window,  // tumbler
    Runner,  // tumbler --headless, tumbler-headless
};

// What a command line gave; an option not given is unset (or empty, or false).
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<double> fps;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::optional<int> games;
    std::string dataDir;
    std::string inputFile;
    bool autoplay = false;
    std::string traceFile;
    std::string replay;
    // The window's own.
    std::optional<int> width;
    std::optional<int> height;
    std::string screenshot;
    std::string theme;
    std::string scheme;
    bool demo = false;
    std::optional<float> demoPitch;
    std::optional<float> demoRigZ;
    std::optional<float> demoFieldOfView;

    // Every argument after the program's name (and after --headless, which the caller takes). Null,
    // with the first refusal in `error`, for an unknown option, an option the front end does not take,
    // a missing or malformed value, or options that do not go together. --help or --version anywhere
    // on the line (not as another option's value) wins over every refusal, so a user who asks for help
    // gets it.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, FrontEnd frontEnd,
                                            std::string& error);

    // What --help prints: every option once, with the front ends that take it, the keys and the exit
    // codes.
    static std::string Usage();
    // The line printed under a refusal, which points at --help.
    static std::string_view ShortUsage(FrontEnd frontEnd);
    // What --version prints: "tumbler <version>".
    static std::string_view VersionLine();
};

// The entry of `names` that `key` names: by its name, without regard to case, or by its 0-based
// number; -1 when none does.
int FindByName(const std::vector<std::string>& names, std::string_view key);

// FindByName, with the refusal a user reads when nothing matches: `no slice theme "gea" in the content
// (the themes: Gear, Petal, ...; or a 0-based number)`, for what = "slice theme", plural = "themes".
std::optional<int> ChooseByName(const std::vector<std::string>& names, std::string_view key,
                                std::string_view what, std::string_view plural, std::string& error);

}  // namespace tumbler
