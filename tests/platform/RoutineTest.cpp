#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/World.h"

using namespace tumbler;

namespace {
struct Host : Component {
    Routine Steps(std::vector<int>& log) {
        log.push_back(0);
        co_await WaitFrame{};
        log.push_back(1);
        co_await WaitFrame{};
        log.push_back(2);
    }
    Routine Scaled(bool& done, float seconds) {
        co_await WaitSeconds{seconds};
        done = true;
    }
    Routine Real(bool& done, float seconds) {
        co_await WaitRealSeconds{seconds};
        done = true;
    }
    Routine Forever(int& ticks) {
        while (true) {
            ++ticks;
            co_await WaitFrame{};
        }
    }
    Routine StopsItself(int& ticks) {
        ++ticks;
        // The routine is stopped while its own body is running, so its frame must stay usable
        // until the co_await below gives up control.
        StopAllRoutines();
        co_await WaitFrame{};
        ++ticks;  // never reached
    }
};

struct RoutineFixture : ::testing::Test {
    World w;
    Host& host = w.CreateNode("host").AddComponent<Host>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            w.Step(dt);
    }
};
}  // namespace

TEST_F(RoutineFixture, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    std::vector<int> log;
    RoutineHandle h = host.StartRoutine(host.Steps(log));
    EXPECT_EQ(log, (std::vector<int>{0}));
    EXPECT_TRUE(host.IsRoutineRunning(h));
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(host.IsRoutineRunning(h));
    Frames(3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutineFixture, NeverResumesInTheFrameItStarted) {
    // Started from a routine of the same frame's pass: it must wait for the next frame.
    struct Starter : Component {
        Routine Outer(std::vector<int>& log) {
            co_await WaitFrame{};
            // Inner runs to its first wait inside this call, so 20 is logged before 10.
            StartRoutine(Inner(log));
            log.push_back(10);
        }
        Routine Inner(std::vector<int>& log) {
            log.push_back(20);
            co_await WaitFrame{};
            log.push_back(21);
        }
    };
    auto& s = w.CreateNode("s").AddComponent<Starter>();
    std::vector<int> log;
    s.StartRoutine(s.Outer(log));
    // Inner is added while this pass is under way. If the pass also resumed routines added during
    // it, 21 would already appear here.
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{20, 10}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{20, 10, 21}));
}

TEST_F(RoutineFixture, ScaledWaitsStallAtTimeScaleZeroRealWaitsDoNot) {
    bool scaled = false, real = false;
    host.StartRoutine(host.Scaled(scaled, 0.25f));
    host.StartRoutine(host.Real(real, 0.25f));
    // Ten frames of 0.1 s make 1 s of real time, well past 0.25 s, but no scaled time at all.
    w.Clock().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    w.Clock().SetTimeScale(1.0f);
    // The scaled wait starts counting only now: two frames give 0.2 s, short of 0.25 s, and the
    // third gives 0.3 s.
    Frames(2);
    EXPECT_FALSE(scaled);
    Frames(1);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineFixture, ZeroSecondWaitStillWaitsAFrame) {
    bool done = false;
    // The wait is over as soon as it begins, yet the routine must suspend; otherwise a loop around
    // such a wait would spin within one frame.
    host.StartRoutine(host.Scaled(done, 0.0f));
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineFixture, StoppingEndsTheRoutine) {
    int ticks = 0;
    RoutineHandle h = host.StartRoutine(host.Forever(ticks));
    Frames(2);
    // One tick at the start and one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    host.StopRoutine(h);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(host.IsRoutineRunning(h));
    host.StopRoutine(h);  // stopping twice is harmless
}

TEST_F(RoutineFixture, ARoutineMayStopItself) {
    int ticks = 0;
    host.StartRoutine(host.StopsItself(ticks));
    Frames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST_F(RoutineFixture, DiesWithItsComponentButNotWithDeactivation) {
    int ticks = 0;
    host.StartRoutine(host.Forever(ticks));
    host.Node().SetActive(false);
    Frames(1);
    EXPECT_EQ(ticks, 2);
    w.Destroy(host.Node());
    Frames(1);  // the destroy completes at the end of this frame
    // The count is taken after the frame that completes the destroy, so a tick during that frame
    // is allowed but none later.
    int after = ticks;
    Frames(3);
    EXPECT_EQ(ticks, after);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

namespace {

// A routine of a frame size nothing else uses (about 1.9 KiB), so the pool's class for it holds
// only what this test reserves.
struct BigHost : Component {
    Routine Hold(int& ticks) {
        // The array is read again after each resume, so it has to live in the coroutine frame, and
        // volatile keeps those reads. It holds only zeros, so ticks stays 0.
        volatile char scratch[1800] = {};
        while (true) {
            ticks += scratch[ticks % 1800];
            co_await WaitFrame{};
        }
    }
};

TEST(RoutinePool, SharesOfTwoSitesAddUpAndASiteAskingAgainReplacesItsOwn) {
    World w;
    World::Scope current(w);  // the pool is the world's: frames and shares go to the current one
    BigHost& host = w.CreateNode("host").AddComponent<BigHost>();
    int ticks = 0;
    static constexpr char kSites[2] = {};
    const std::size_t bytes = host.Hold(ticks).FrameBytes();
    ASSERT_GT(bytes, 1800u);
    Routine::ReserveFrames(&kSites[0], bytes, 3);
    Routine::ReserveFrames(&kSites[1], bytes, 2);
    Routine::ReserveFrames(&kSites[0], bytes, 3);  // the same share again, not three more
    const long fiveAtOnce = test::AllocationsIn([&] {
        for (int i = 0; i < 5; ++i)
            host.StartRoutine(host.Hold(ticks));
    });
    EXPECT_EQ(fiveAtOnce, 0);
    EXPECT_EQ(test::AllocationsIn([&] { host.StartRoutine(host.Hold(ticks)); }), 1);  // the sixth
    host.StopAllRoutines();
}

// Two worlds in one process share nothing: one's reservation and freed frames are not the other's,
// and a frame goes back to the world it came from, whichever world is current when it ends.
TEST(RoutinePool, EachWorldHasItsOwnFramesAndEachFrameGoesBackToItsWorld) {
    World a, b;
    BigHost& inA = a.CreateNode("host").AddComponent<BigHost>();
    BigHost& inB = b.CreateNode("host").AddComponent<BigHost>();
    int ticks = 0;
    static constexpr char kSite = 0;
    World::Scope inWorldA(a);
    Routine::ReserveFrames(&kSite, inA.Hold(ticks), 1);
    {
        World::Scope inWorldB(b);
        EXPECT_EQ(test::AllocationsIn([&] { inB.StartRoutine(inB.Hold(ticks)); }), 1) << "a's reservation";
        inB.StopAllRoutines();
    }
    const RoutineHandle running = inA.StartRoutine(inA.Hold(ticks));
    {
        World::Scope inWorldB(b);
        inA.StopRoutine(running);  // a's frame, ended while b is current
        EXPECT_EQ(test::AllocationsIn([&] { inB.StartRoutine(inB.Hold(ticks)); }), 0)
            << "b's own freed frame";
        EXPECT_EQ(test::AllocationsIn([&] { inB.StartRoutine(inB.Hold(ticks)); }), 1) << "a's freed frame";
    }
    EXPECT_EQ(test::AllocationsIn([&] { inA.StartRoutine(inA.Hold(ticks)); }), 0);
}

// A routine made in a world and kept (not started) past its end still ends cleanly: its block goes
// back to the heap, and the sanitizers see neither a leak nor a use after free.
TEST(RoutinePool, AFrameThatOutlivesItsWorldEndsCleanly) {
    int ticks = 0;
    Routine kept = [&] {
        World w;
        World::Scope current(w);
        BigHost& host = w.CreateNode("host").AddComponent<BigHost>();
        Routine::ReserveFrames(&ticks, host.Hold(ticks), 2);
        return host.Hold(ticks);
    }();
    EXPECT_GT(kept.FrameBytes(), 1800u);  // ends here, after its world
}

}  // namespace
