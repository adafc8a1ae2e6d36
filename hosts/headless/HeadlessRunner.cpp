#include "hosts/headless/HeadlessRunner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/Tumbler.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessSession.h"
#include "hosts/headless/InputScript.h"
#include "hosts/headless/ReplayArgument.h"
#include "hosts/headless/RunnerOptions.h"
#include "platform/FrameEvents.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace tumbler {

namespace {

struct EndedGame {
    int points = 0;
    bool continued = false;
    float playTime = 0.0f;
};

class Run {
public:
    Run(const RunnerOptions& o, InputScript script, std::optional<Replay> replay = std::nullopt)
        : options_(o), session_(o, std::move(script)) {
        if (replay) session_.PlayReplay(std::move(*replay));
    }

    int Execute() {
        session_.GetWorld().Logger().SetEchoToStderr(true);
        std::string error;
        if (!session_.Open(error)) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
        if (const ReplayInput* playback = session_.Playback()) {
            ReplayDecodeError contentError;
            if (!ReplayCodec::CheckContent(playback->Recorded(), session_.ContentFingerprint(), contentError)) {
                std::fprintf(stderr, "tumbler --headless: %s\n", contentError.message.c_str());
                return 2;
            }
        }
        if (!OpenTrace()) return 3;
        Loop();
        PrintSummary();
        return 0;
    }

private:
    bool OpenTrace() {
        if (options_.traceFile.empty()) return true;
        trace_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace_) {
            std::fprintf(stderr, "tumbler: cannot write the trace file \"%s\"\n", options_.traceFile.c_str());
            return false;
        }
        return true;
    }

    void Loop() {
        const std::int64_t budget = options_.FrameBudget();
        World& world = session_.GetWorld();
        FrameEvents& events = world.Service<FrameEvents>();
        std::string line;
        for (std::int64_t f = 0; f < budget; ++f) {
            session_.StepFrame();
            FrameState state = FrameState::Read(world, session_.Scene());
            Track(state);
            if (trace_.is_open()) {
                line.clear();
                state.AppendJson(line);
                line += '\n';
                trace_.write(line.data(), static_cast<std::streamsize>(line.size()));
            }
            events.Clear();
            if (options_.games > 0 && static_cast<int>(ended_.size()) >= options_.games) break;
        }
    }

    // A game ends when the end-of-game sequence starts: a failure with no continue left, or a decline.
    void Track(const FrameState& s) {
        for (const char* e : *s.events) {
            std::string_view name = e;
            if (name == "StartNewGame") continued_ = false;
            if (name == "Continue") continued_ = true;
            if ((name == "GameOver(true)" || name == "GameOver(false)") && !s.revive) {
                ended_.push_back({s.points, continued_, session_.Scene().game->GameTimer()});
            }
        }
    }

    void PrintSummary() {
        World& world = session_.GetWorld();
        std::ostringstream out;
        out << "{\"seed\":" << options_.seed << ",\"frames\":" << session_.FramesStepped();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", world.Clock().RealtimeSinceStartup());
        out << ",\"seconds\":" << buf << ",\"games\":[";
        for (std::size_t i = 0; i < ended_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ended_[i].playTime));
            out << (i ? "," : "") << "{\"points\":" << ended_[i].points
                << ",\"continued\":" << (ended_[i].continued ? "true" : "false") << ",\"playTime\":" << buf << "}";
        }
        out << "],\"topScore\":" << world.Service<PreferenceStore>().GetInt("TopScore", 0);
        if (const ReplayInput* playback = session_.Playback()) {
            const Replay& replay = playback->Recorded();
            int points = 0;
            // A game shared before it ended shows the points it had reached.
            points = ended_.size() >= replay.game ? ended_[replay.game - 1].points : session_.Scene().game->Points();
            out << ReplaySummaryJson(replay, points);
        }
        out << "}\n";
        std::fputs(out.str().c_str(), stdout);
        std::fflush(stdout);
    }

    RunnerOptions options_;
    HeadlessSession session_;
    std::ofstream trace_;
    bool continued_ = false;
    std::vector<EndedGame> ended_;
};

}  // namespace

int RunHeadless(const std::vector<std::string>& args) {
    std::string error;
    auto options = RunnerOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "tumbler --headless: %s\n%s\n", error.c_str(), RunnerOptions::Usage());
        return 2;
    }
    InputScript script;
    if (!options->inputFile.empty()) {
        std::ifstream in(options->inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tumbler --headless: cannot read the input script \"%s\"\n",
                         options->inputFile.c_str());
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        ScriptError scriptError;
        auto parsed = InputScript::Parse(ss.str(), scriptError);
        if (!parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", options->inputFile.c_str(), scriptError.line,
                         scriptError.message.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    std::optional<Replay> replay;
    if (!options->replay.empty()) {
        replay = LoadReplayArgument(options->replay, error);
        if (!replay) {
            std::fprintf(stderr, "tumbler --headless: %s\n", error.c_str());
            return 2;
        }
        options->seed = replay->seed;
        options->frames = replay->Frames();
    }
    Run run(*options, std::move(script), std::move(replay));
    return run.Execute();
}

}  // namespace tumbler
