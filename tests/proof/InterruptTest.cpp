// A run ended by SIGTERM, SIGINT or SIGHUP (a kill, Ctrl-C, a closed terminal) ends the way a
// finished one does: the headless runner writes its summary saying so, keeps every trace line whole,
// leaves what it saved and removes its scratch folder, with exit code 128 + the signal; the window
// closes as it does on SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProofFiles.h"
#include "hosts/headless/StopSignals.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

struct Interrupt {
    const char* name;
    int signal;
    const char* signalName;
    bool withDataDir;  // else the runner makes, and must remove, a scratch folder
    bool desktop = false;
};

// Whether the file holds text, read as the child writes it.
bool Holds(const std::string& path, const std::string& text) {
    return test::ReadBytes(path).value_or("").find(text) != std::string::npos;
}

// Whether a game has ended in a data folder under root: its end is logged to the analytics file.
bool AGameEnded(const std::string& root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == "analytics.jsonl")
            return true;
    }
    return false;
}

TEST(Interrupted, ASignalEndsTheRunCleanlyWithItsExitCode) {
    std::vector<Interrupt> cases = {
        {"SIGTERM, scratch folder", SIGTERM, "SIGTERM", false},
        {"SIGINT, scratch folder", SIGINT, "SIGINT", false},
        {"SIGHUP, data folder", SIGHUP, "SIGHUP", true},
    };
#ifdef TUMBLER_WITH_DESKTOP
    cases.push_back({"SIGHUP to the window", SIGHUP, "SIGHUP", true, true});
#endif
    for (const Interrupt& c : cases) {
        test::TempDir dir;
        const std::string scratchParent = dir.path + "/tmp", data = dir.path + "/data",
                          trace = dir.path + "/trace.jsonl";
        fs::create_directories(scratchParent);
        std::vector<std::string> args = {ChildProcess::GameBinary()};
        if (c.desktop) {
            args.insert(args.end(), {"--autoplay", "--seconds", "600"});
        } else {
            args.insert(args.end(), {"--headless", "--autoplay", "--frames", "100000000", "--trace", trace});
        }
        if (c.withDataDir)
            args.insert(args.end(), {"--data-dir", data});
        const std::vector<std::string> env = {"TMPDIR=" + scratchParent,
                                              "TUMBLER_CONTENT=" + test::ShippedContentFolder(),
                                              "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
        ChildProcess child(args, env, dir.path);
        ASSERT_TRUE(child.Started()) << c.name;
        // Into its frame loop before the signal: the runner's first game has ended, the window's
        // first has started.
        auto ready = [&] {
            return c.desktop ? Holds(dir.path + "/child.err", "Start New Game") : AGameEnded(dir.path);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!child.Ended() && !ready() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(child.Ended()) << c.name << ": ended before the signal";
        ASSERT_EQ(::kill(child.Pid(), c.signal), 0);
        const test::ChildExit exit = child.Wait(60);
        EXPECT_FALSE(exit.timedOut) << c.name;
        EXPECT_EQ(exit.signal, 0) << c.name << ": ended by the signal itself";
        EXPECT_EQ(exit.code, c.desktop ? 0 : 128 + c.signal)
            << c.name << "\n"
            << exit.err.substr(exit.err.size() > 2000 ? exit.err.size() - 2000 : 0);
        EXPECT_TRUE(fs::is_empty(scratchParent)) << c.name << ": the scratch folder was left behind";
        if (c.withDataDir) {
            const auto save = test::DecodeSaveFile(test::ReadBytes(data + "/playerData.save").value_or(""));
            ASSERT_TRUE(save.has_value()) << c.name << ": the save file is not whole";
        }
        if (c.desktop)
            continue;
        // The summary says so and counts the frames the trace holds, every line of it whole.
        ASSERT_FALSE(exit.out.empty()) << c.name << ": no summary";
        const nlohmann::json summary = nlohmann::json::parse(exit.out);
        EXPECT_EQ(summary.value("interrupted", ""), c.signalName) << exit.out;
        EXPECT_FALSE(summary["games"].empty()) << exit.out;
        const std::string lines = test::ReadBytes(trace).value_or("");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), '\n') << c.name << ": the last trace line is cut";
        std::istringstream in(lines);
        long frames = 0;
        for (std::string line; std::getline(in, line); ++frames) {
            ASSERT_TRUE(nlohmann::json::accept(line)) << c.name << ": trace line " << frames + 1;
        }
        EXPECT_EQ(frames, summary["frames"].get<long>()) << c.name;
    }
}

// `timeout` sends its signal to the run and to the run's process group: two at once, which must end
// the run as one does. Signalling `timeout` itself makes it send them, as its time running out would
// (a deadline would not know when the run is in its loop). The pair lands in the handler only now and
// then, so each way runs 20 times; a pair sent 100 us apart lands there nearly every time, and the
// window, slower to close, is sent its pair 5 ms apart.
struct SignalPair {
    const char* name;
    bool throughTimeout;  // else both go straight to the run, gapMicroseconds apart
    int gapMicroseconds;
    bool desktop;
    int runs;
};

TEST(Interrupted, TwoSignalsAtOnceEndTheRunCleanly) {
    std::vector<SignalPair> cases = {
        {"from timeout", true, 0, false, 20},
        {"100 us apart", false, 100, false, 20},
    };
#ifdef TUMBLER_WITH_DESKTOP
    cases.push_back({"5 ms apart, to the window", false, 5000, true, 3});
#endif
    for (const SignalPair& c : cases) {
        int clean = 0;
        for (int run = 0; run < c.runs; ++run) {
            test::TempDir dir;
            const std::string scratchParent = dir.path + "/tmp", trace = dir.path + "/trace.jsonl";
            fs::create_directories(scratchParent);
            std::vector<std::string> args;
            if (c.throughTimeout)
                args = {"/usr/bin/timeout", "-s", "TERM", "600"};
            args.push_back(ChildProcess::GameBinary());
            if (c.desktop) {
                args.insert(args.end(), {"--autoplay", "--seconds", "600", "--data-dir", dir.path + "/data"});
            } else {
                args.insert(args.end(),
                            {"--headless", "--autoplay", "--frames", "100000000", "--trace", trace});
            }
            const std::vector<std::string> env = {"TMPDIR=" + scratchParent,
                                                  "TUMBLER_CONTENT=" + test::ShippedContentFolder(),
                                                  "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
            ChildProcess child(args, env, dir.path);
            ASSERT_TRUE(child.Started()) << c.name;
            // In its frame loop: a trace line written, the window's first game started.
            auto ready = [&] {
                return c.desktop ? Holds(dir.path + "/child.err", "Start New Game") : Holds(trace, "\n");
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!child.Ended() && !ready() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_FALSE(child.Ended()) << c.name << ", run " << run << ": ended before the signal";
            ASSERT_EQ(::kill(child.Pid(), SIGTERM), 0);
            if (!c.throughTimeout) {
                const auto second =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(c.gapMicroseconds);
                while (std::chrono::steady_clock::now() < second) {
                }
                ::kill(child.Pid(), SIGTERM);  // it may have ended already
            }
            const test::ChildExit exit = child.Wait(60);
            const bool summary =
                c.desktop || exit.out.find("\"interrupted\":\"SIGTERM\"") != std::string::npos;
            const bool removed = fs::is_empty(scratchParent);
            const int code = c.desktop ? 0 : 128 + SIGTERM;
            EXPECT_FALSE(exit.timedOut) << c.name << ", run " << run;
            EXPECT_EQ(exit.signal, 0) << c.name << ", run " << run << ": ended by the signal itself";
            EXPECT_EQ(exit.code, code) << c.name << ", run " << run;
            EXPECT_TRUE(summary) << c.name << ", run " << run << ": no summary";
            EXPECT_TRUE(removed) << c.name << ", run " << run << ": the scratch folder was left behind";
            clean += exit.signal == 0 && exit.code == code && summary && removed ? 1 : 0;
        }
        EXPECT_EQ(clean, c.runs) << c.name;
    }
}

// A signal within a second of the first is the same request; one that comes a second or more later
// ends the process at once (a person asking again, for a run that no longer reaches its loop).
TEST(Interrupted, ASecondSignalEndsAtOnceOnlyASecondAfterTheFirst) {
    EXPECT_EXIT(
        {
            StopSignals stop;
            ::raise(SIGINT);
            ::raise(SIGINT);
            std::fprintf(stderr, "the pair asked once: %s\n", StopSignals::Name(StopSignals::Received()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            ::raise(SIGINT);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "the pair asked once: SIGINT");
}

}  // namespace
}  // namespace tumbler
