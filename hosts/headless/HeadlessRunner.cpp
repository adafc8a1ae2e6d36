/*
 * Takes a headless run from its arguments to its exit code. RunHeadless turns the arguments into
 * options, a script and possibly a replay, and hands them to a Run, whose Execute opens the
 * session, checks a replay against the loaded content, opens the trace and steps the frames. Each
 * frame is read into a FrameState, scanned for ended games and written to the trace before its
 * events are cleared. The JSON summary goes to stdout once the trace has been closed without
 * error; problems go to stderr.
 */
#include "hosts/headless/HeadlessRunner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "game/Tumbler.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessSession.h"
#include "hosts/headless/InputScript.h"
#include "hosts/headless/ReplayArgument.h"
#include "hosts/headless/RunnerOptions.h"
#include "hosts/headless/StopSignals.h"
#include "hosts/options/CommandLine.h"
#include "platform/FrameEvents.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// The trace file, checked at every write: a trace that cannot be written whole (a full disk) fails
// the run instead of ending it with a cut file.
class TraceFile {
public:
    TraceFile() = default;
    // The object owns file_; a copy would close the same stream a second time.
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile() {
        if (file_ != nullptr)
            std::fclose(file_);
    }

    bool Open(const std::string& path) {
        path_ = path;
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr)
            error_ = errno;
        return file_ != nullptr;
    }
    bool IsOpen() const { return file_ != nullptr; }
    // False once any write has failed; the reason stays for the message.
    bool Write(const std::string& line) {
        // After the first failure nothing more is written, so error_ keeps the first reason and
        // later calls return false too. The file must be open: Loop asks IsOpen first.
        if (error_ == 0 && std::fwrite(line.data(), 1, line.size(), file_) != line.size())
            error_ = errno;
        return error_ == 0;
    }
    // Succeeds when no trace was asked for, so Execute can call it for every run that got through
    // its loop.
    bool Close() {
        if (file_ == nullptr)
            return error_ == 0;
        // fwrite may leave bytes in the stream's buffer, so a full disk can show up as late as
        // this flush or the fclose below.
        if (std::fflush(file_) != 0 && error_ == 0)
            error_ = errno;
        if (std::fclose(file_) != 0 && error_ == 0)
            error_ = errno;
        // fclose ends the stream even when it fails, so the pointer is dropped and the destructor
        // does not close it again.
        file_ = nullptr;
        return error_ == 0;
    }
    std::string Problem() const {
        return "the trace file \"" + path_ + "\": " + std::strerror(error_ != 0 ? error_ : EIO);
    }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int error_ = 0;
};

// One finished game as the summary lists it; continued tells whether a Continue event came after
// its StartNewGame.
struct EndedGame {
    int points = 0;
    bool continued = false;
    float playTime = 0.0f;
};

class Run {
public:
    Run(const RunnerOptions& o, InputScript script, std::optional<Replay> replay = std::nullopt)
        : options_(o), session_(o, std::move(script)) {
        // The replay has to reach the session before Execute calls Open, because Open chooses the
        // folder and whether replays are kept by whether a playback is set.
        if (replay)
            session_.PlayReplay(std::move(*replay));
    }

    int Execute() {
        // Set before Open so that messages logged during start-up are echoed too; stdout stays
        // free for the summary.
        session_.GetWorld().Logger().SetEchoToStderr(true);
        std::string error;
        if (!session_.Open(error)) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
        // This has to follow Open: the session's fingerprint is 0 until the content has been
        // loaded.
        if (const ReplayInput* playback = session_.Playback()) {
            ReplayDecodeError contentError;
            if (!ReplayCodec::CheckContent(playback->Recorded(), session_.ContentFingerprint(),
                                           contentError)) {
                std::fprintf(stderr, "tumbler --headless: %s\n", contentError.message.c_str());
                return 2;
            }
        }
        // Opening with "wb" empties an existing file, so it waits until the session and the replay
        // are accepted; a run refused earlier leaves an old trace as it was.
        if (!options_.traceFile.empty() && !trace_.Open(options_.traceFile)) {
            std::fprintf(stderr, "tumbler: cannot write %s\n", trace_.Problem().c_str());
            return 3;
        }
        const bool traced = Loop();
        if (!traced || !trace_.Close()) {
            std::fprintf(stderr, "tumbler: could not write %s; the run stopped after %lld frames\n",
                         trace_.Problem().c_str(), static_cast<long long>(session_.FramesStepped()));
            return 3;
        }
        const int signal = StopSignals::Received();
        PrintSummary(signal);
        // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
        return signal != 0 ? 128 + signal : 0;
    }

    [[noreturn]] void Exit(int code) { session_.ExitProcess(code); }

private:
    // False when the trace could not be written.
    bool Loop() {
        const std::int64_t budget = options_.FrameBudget();
        World& world = session_.GetWorld();
        FrameEvents& events = world.Service<FrameEvents>();
        std::string line;
        // The signal is looked at between frames, so a frame that has begun is still tracked and
        // traced.
        for (std::int64_t f = 0; f < budget && StopSignals::Received() == 0; ++f) {
            session_.StepFrame();
            FrameState state = FrameState::Read(world, session_.Scene());
            // Runs with or without a trace, because the summary and the game limit need ended_.
            Track(state);
            if (trace_.IsOpen()) {
                line.clear();
                state.AppendJson(line);
                line += '\n';
                if (!trace_.Write(line))
                    return false;
            }
            // state.events points into this list, so it is emptied only after Track and AppendJson
            // have read it. Left uncleared, a GameOver would be counted again on the next frame.
            events.Clear();
            // A games value of 0 sets no limit. The check follows the write, so the frame in which
            // the last game ended is in the trace.
            if (options_.games > 0 && static_cast<int>(ended_.size()) >= options_.games)
                break;
        }
        return true;
    }

    // A game ends when the end-of-game sequence starts: a failure with no continue left, or a decline.
    void Track(const FrameState& s) {
        for (const char* e : *s.events) {
            // The view makes == compare the text, where two const char* would compare addresses.
            // Example: StartNewGame, GameOver(true) with the revive menu up, Continue, then
            // GameOver(false) with the menu down record one game, at the second GameOver, with
            // continued true.
            std::string_view name = e;
            if (name == "StartNewGame")
                continued_ = false;
            if (name == "Continue")
                continued_ = true;
            if ((name == "GameOver(true)" || name == "GameOver(false)") && !s.revive) {
                ended_.push_back({s.points, continued_, session_.Scene().game->GameTimer()});
            }
        }
    }

    void PrintSummary(int signal) {
        World& world = session_.GetWorld();
        std::ostringstream out;
        out << "{\"seed\":" << options_.seed << ",\"frames\":" << session_.FramesStepped();
        char buf[64];
        // Gives a fixed three decimals, 61.25 as 61.250; the stream's own default of six
        // significant digits would turn 1234.5678 into 1234.57.
        std::snprintf(buf, sizeof buf, "%.3f", world.Clock().RealtimeSinceStartup());
        out << ",\"seconds\":" << buf << ",\"games\":[";
        for (std::size_t i = 0; i < ended_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ended_[i].playTime));
            out << (i ? "," : "") << "{\"points\":" << ended_[i].points
                << ",\"continued\":" << (ended_[i].continued ? "true" : "false") << ",\"playTime\":" << buf
                << "}";
        }
        out << "],\"topScore\":" << world.Service<PreferenceStore>().GetInt("TopScore", 0);
        if (signal != 0)
            out << ",\"interrupted\":\"" << StopSignals::Name(signal) << "\"";
        if (const ReplayInput* playback = session_.Playback()) {
            const Replay& replay = playback->Recorded();
            // The world plays only the replay's game; one shared before it ended shows the points it
            // had reached.
            const int points = !ended_.empty() ? ended_.front().points : session_.Scene().game->Points();
            out << ReplaySummaryJson(replay, points);
        }
        out << "}\n";
        std::fputs(out.str().c_str(), stdout);
        std::fflush(stdout);
    }

    RunnerOptions options_;
    HeadlessSession session_;
    TraceFile trace_;
    bool continued_ = false;
    std::vector<EndedGame> ended_;
};

}  // namespace

int RunHeadless(const std::vector<std::string>& args, bool exitAtEnd) {
    // From the start: a signal during start-up ends the run at its first frame.
    StopSignals stopSignals;
    std::string error;
    const auto line = CommandLine::Parse(args, FrontEnd::Runner, error);
    if (!line) {
        std::fprintf(stderr, "tumbler --headless: %s\n%s\n", error.c_str(),
                     std::string(CommandLine::ShortUsage(FrontEnd::Runner)).c_str());
        return 2;
    }
    // Answered before a script or replay is read, so a bad file name beside it does not matter.
    // Help wins when both are given.
    if (line->help || line->version) {
        const std::string text =
            line->help ? CommandLine::Usage() : std::string(CommandLine::VersionLine()) + "\n";
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    RunnerOptions options = RunnerOptions::From(*line);
    InputScript script;
    if (!options.inputFile.empty()) {
        std::string text;
        if (!InputScript::ReadFile(options.inputFile, text, error)) {
            std::fprintf(stderr, "tumbler --headless: %s\n", error.c_str());
            return 2;
        }
        ScriptError scriptError;
        auto parsed = InputScript::Parse(text, scriptError);
        if (!parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", options.inputFile.c_str(), scriptError.line,
                         scriptError.message.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay = LoadReplayArgument(options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "tumbler --headless: %s\n", error.c_str());
            return 2;
        }
        // The world's own seed only seeds its decorations: the game is the replay's.
        options.seed = replay->gameSeed;
        // The replay's own length replaces the frame count from the command line, as its gameSeed
        // does the seed, which is also the one the summary prints.
        options.frames = replay->Frames();
    }
    Run run(options, std::move(script), std::move(replay));
    const int code = run.Execute();
    // Does not return. Without exitAtEnd, run's destructor takes the world apart on the way out.
    if (exitAtEnd)
        run.Exit(code);
    return code;
}

}  // namespace tumbler
