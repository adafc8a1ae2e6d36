// Two worlds in one process share nothing: two headless runs stepped in turn, frame by frame, each
// trace exactly what the run gives on its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"

namespace tumbler {
namespace {

struct RunCase {
    std::uint64_t seed;
    double fps;
    bool autoplay;
    const char* script;
};

// Smashes and a held finger, the pause menu and the settings' switches (the input digest, the window
// manager, the audio service, the save store, the camera's reduced motion), and a continue taken; the
// autoplayer reaches fevers, zones and game overs.
constexpr RunCase kRuns[] = {
    {4, 30.0, true, ""},
    {23, 60.0, false,
     "0.5 tap\n1 down\n3 up\n4 button ButtonPause\n4.2 button ButtonSettings\n4.5 toggle ButtonSound\n"
     "4.6 toggle ButtonReducedMotion\n4.8 button ButtonSettingsClose\n5 button ButtonPauseClose\n"
     "6 down\n30 up\n31 button ReviveButton\n32 down\n60 up\n"},
    {11, 20.0, true, ""},
};
constexpr int kFrames = 1500;

std::unique_ptr<HeadlessSession> Open(const RunCase& run) {
    RunnerOptions options;
    options.seed = run.seed;
    options.fps = run.fps;
    options.autoplay = run.autoplay;
    ScriptError scriptError;
    auto script = InputScript::Parse(run.script, scriptError);
    EXPECT_TRUE(script.has_value());
    auto session = std::make_unique<HeadlessSession>(options, script ? *script : InputScript{});
    session->GetWorld().Logger().SetEchoToStderr(false);
    std::string error;
    EXPECT_TRUE(session->Open(error)) << error;
    return session;
}

// Steps one frame and appends its trace line, as the runner writes it.
void StepAndTrace(HeadlessSession& session, std::string& trace) {
    session.StepFrame();
    FrameState::Read(session.GetWorld(), session.Scene()).AppendJson(trace);
    trace += '\n';
    session.GetWorld().Service<FrameEvents>().Clear();
}

std::string Alone(const RunCase& run) {
    auto session = Open(run);
    std::string trace;
    for (int f = 0; f < kFrames; ++f)
        StepAndTrace(*session, trace);
    return trace;
}

TEST(TwoWorlds, RunsSteppedInTurnEachTraceAsTheyDoAlone) {
    std::vector<std::string> alone;
    for (const RunCase& run : kRuns)
        alone.push_back(Alone(run));
    ASSERT_NE(alone[0], alone[2]) << "the runs differ, so a shared state would show";

    // All open before the first frame: the later scenes are built while the earlier worlds exist.
    std::vector<std::unique_ptr<HeadlessSession>> sessions;
    for (const RunCase& run : kRuns)
        sessions.push_back(Open(run));
    std::vector<std::string> interleaved(sessions.size());
    for (int f = 0; f < kFrames; ++f) {
        for (std::size_t i = 0; i < sessions.size(); ++i)
            StepAndTrace(*sessions[i], interleaved[i]);
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_NE(interleaved[i].find("GameOver"), std::string::npos)
            << "run " << i << " reaches a game over";
        EXPECT_TRUE(interleaved[i] == alone[i])
            << "run " << i << " (seed " << kRuns[i].seed << ") went otherwise beside the others";
    }
    EXPECT_NE(interleaved[0].find("FeverOn"), std::string::npos);
    EXPECT_NE(interleaved[1].find("\"muted\":true"), std::string::npos) << "the sound switch was pressed";
    EXPECT_EQ(interleaved[0].find("\"muted\":true"), std::string::npos) << "and muted only its own world";
}

}  // namespace
}  // namespace tumbler
