/*
 * Pins down the order in which a World calls component hooks, how its clock turns frame time into
 * fixed steps, and which world is current while code runs. Most tests add a small probe component,
 * drive the world with Step and compare what the probe noted with an exact list or count. Probes
 * write to variables declared before the world, because ending a world still runs last hooks that
 * write to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"

using namespace tumbler;

namespace {
// Records every hook call as "<name>.<hook>" into a shared journal.
struct Recorder : Component {
    // The journal is held by reference and shared between recorders, so entries from several
    // components show their relative order. It must outlive the world, whose end adds the destroy
    // entry.
    Recorder(std::vector<std::string>& journal, std::string name) : j(journal), n(std::move(name)) {}
    void OnCreate() override { j.push_back(n + ".create"); }
    void OnEnable() override { j.push_back(n + ".enable"); }
    void OnDisable() override { j.push_back(n + ".disable"); }
    void OnFirstFrame() override { j.push_back(n + ".first"); }
    void FixedUpdate() override { j.push_back(n + ".fixed"); }
    void Update() override {
        j.push_back(n + ".update");
        if (startRoutine) {
            // Cleared before the start, so setting the flag once starts one routine, not one per
            // frame.
            startRoutine = false;
            StartRoutine(Body());
        }
    }
    void LateUpdate() override { j.push_back(n + ".late"); }
    void OnDestroy() override { j.push_back(n + ".destroy"); }
    // The part before co_await runs inside StartRoutine, in the middle of the caller's Update. The
    // rest waits for the next frame's routine phase, after the updates and before the late
    // updates.
    Routine Body() {
        j.push_back(n + ".routine0");
        co_await WaitFrame{};
        j.push_back(n + ".routine1");
    }
    std::vector<std::string>& j;
    std::string n;
    bool startRoutine = false;
};

struct Counter : Component {
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    int fixed = 0;
    int updates = 0;
};
}  // namespace

TEST(World, LifecycleOfAComponentOnAnActiveNode) {
    std::vector<std::string> j;
    {
        World w;
        SceneNode& n = w.CreateNode("n");
        n.AddComponent<Recorder>(j, "a");
        EXPECT_EQ(j, (std::vector<std::string>{"a.create", "a.enable"}));
        j.clear();
        w.Step(0.02f);
        EXPECT_EQ(j, (std::vector<std::string>{"a.first", "a.fixed", "a.update", "a.late"}));
        j.clear();
        n.SetActive(false);
        // A step while the node is inactive adds no entries, and waking the node brings enable
        // alone: create and first are not repeated.
        w.Step(0.02f);
        n.SetActive(true);
        EXPECT_EQ(j, (std::vector<std::string>{"a.disable", "a.enable"}));
        j.clear();
    }
    // Ending the world gives destroy with no disable before it, unlike World::Destroy on a live
    // node.
    EXPECT_EQ(j, (std::vector<std::string>{"a.destroy"}));
}

TEST(World, CreationStepWaitsUntilTheNodeIsActive) {
    std::vector<std::string> j;
    World w;
    SceneNode& n = w.CreateNode("n");
    n.SetActive(false);
    n.AddComponent<Recorder>(j, "a");
    w.Step(0.02f);
    EXPECT_TRUE(j.empty());
    // Create and enable run inside this call, without waiting for a step.
    n.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a.create", "a.enable"}));
}

TEST(World, FrameOrderIsFixedThenUpdateThenRoutinesThenLate) {
    std::vector<std::string> j;
    World w;
    auto& a = w.CreateNode("a").AddComponent<Recorder>(j, "a");
    w.CreateNode("b").AddComponent<Recorder>(j, "b");
    a.startRoutine = true;
    j.clear();
    w.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.first", "b.first", "a.fixed", "b.fixed", "a.update",
                                           "a.routine0", "b.update", "a.late", "b.late"}));
    j.clear();
    w.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "b.update", "a.routine1",
                                           "a.late", "b.late"}));
}

TEST(World, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        float delta;
        int frames;
        // Scaled time divided by a step of 0.02 s, rounded down: ten frames of 0.02 at half speed
        // make 0.1 s, so 5 steps, and 1/3 s holds 16 whole steps with a remainder.
        int expectedFixed;
    } cases[] = {
        {1.0f, 0.02f, 10, 10},                              // one step per 50 fps frame, no rounding loss
        {1.0f, 1.0f / 60.0f, 60, 50},                       // 60 fps: 50 steps per second
        {0.0f, 0.02f, 10, 0},                               // paused: no step at all
        {0.5f, 0.02f, 10, 5},         {1.0f, 1.0f, 1, 16},  // a long frame is clamped to 1/3 s
    };
    for (const Case& c : cases) {
        // A new world per case keeps leftover fixed time from leaking into the next count.
        World w;
        auto& counter = w.CreateNode("n").AddComponent<Counter>();
        w.Clock().SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i)
            w.Step(c.delta);
        EXPECT_EQ(counter.fixed, c.expectedFixed) << c.timeScale << " " << c.delta;
        // Update runs once per frame whatever the time scale, even when paused.
        EXPECT_EQ(counter.updates, c.frames);
    }
}

TEST(World, ClockReportsScaledAndRealTime) {
    World w;
    w.Clock().SetTimeScale(0.5f);
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(w.Clock().DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(w.Clock().UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(w.Clock().Time(), 0.05, 1e-6);
    EXPECT_NEAR(w.Clock().RealtimeSinceStartup(), 0.1, 1e-6);
    w.Clock().SetTimeScale(0.0f);
    w.Step(0.1f);
    EXPECT_EQ(w.Clock().DeltaTime(), 0.0f);
    EXPECT_NEAR(w.Clock().RealtimeSinceStartup(), 0.2, 1e-6);
    // Marked at 0.05 s scaled and 0.2 s real, so the 0.1 expected below shows that counting
    // restarts here.
    w.Clock().MarkLevelLoaded();
    w.Clock().SetTimeScale(1.0f);
    w.Step(0.1f);
    EXPECT_NEAR(w.Clock().TimeSinceLevelLoad(), 0.1, 1e-6);
}

TEST(World, ComponentsCreatedDuringAFrameStartOnTheNext) {
    struct Spawner : Component {
        void Update() override {
            // Adds the counter on the first update alone; a second one would replace the pointer
            // the test reads.
            if (!spawned)
                spawned = &Node().AddComponent<Counter>();
        }
        Counter* spawned = nullptr;
    };
    World w;
    auto& s = w.CreateNode("n").AddComponent<Spawner>();
    w.Step(0.02f);
    ASSERT_NE(s.spawned, nullptr);
    // The counter joined its node mid-frame, so the rest of that frame passes it by.
    EXPECT_EQ(s.spawned->updates, 0);
    EXPECT_EQ(s.spawned->fixed, 0);
    w.Step(0.02f);
    EXPECT_EQ(s.spawned->updates, 1);
}

TEST(World, DisabledComponentsGetNoUpdates) {
    World w;
    auto& c = w.CreateNode("n").AddComponent<Counter>();
    c.SetEnabled(false);
    w.Step(0.02f);
    EXPECT_EQ(c.updates, 0);
    c.SetEnabled(true);
    w.Step(0.02f);
    EXPECT_EQ(c.updates, 1);
}

TEST(World, DestroyedComponentsStopUpdatingAtOnceAndGetTheirLastHookAtFrameEnd) {
    std::vector<std::string> j;
    World w;
    SceneNode& n = w.CreateNode("n");
    n.AddComponent<Recorder>(j, "a");
    w.Step(0.02f);
    j.clear();
    // Disable comes at once, inside this call. The next step then adds destroy with no update
    // before it, so the component is still alive until that step.
    w.Destroy(n);
    EXPECT_EQ(j, (std::vector<std::string>{"a.disable"}));
    w.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST(World, ServicesAreMadeOnceAndOutliveComponents) {
    struct Registry : WorldService {
        explicit Registry(World&) {}
        int uses = 0;
    };
    struct User : Component {
        explicit User(int& seen) : out(seen) {}
        void OnDestroy() override { out = ++GetWorld().Service<Registry>().uses; }
        int& out;
    };
    // Declared outside the block because the user writes to it while the world is ending.
    int seen = 0;
    {
        World w;
        Registry& r = w.Service<Registry>();
        EXPECT_EQ(&w.Service<Registry>(), &r);
        w.CreateNode("n").AddComponent<User>(seen);
        w.Step(0.02f);
        EXPECT_EQ(r.uses, 0);
    }
    // The user's last hook found the same, still living registry (ASan would catch a freed one).
    EXPECT_EQ(seen, 1);
}

namespace {
// Notes which world is current in each hook it gets (outside the component, which is freed).
struct CurrentSeen {
    // Starts as a non-null marker that is never dereferenced, so the null expected later proves
    // that OnAttach ran. The other fields expect a world, so null serves as their "not called"
    // value.
    World* attach = reinterpret_cast<World*>(1);
    World* create = nullptr;
    World* update = nullptr;
    World* destroy = nullptr;
};
struct CurrentSpy : Component {
    explicit CurrentSpy(CurrentSeen& s) : seen(s) {}
    void OnAttach() override { seen.attach = World::CurrentOrNull(); }
    void OnCreate() override { seen.create = World::CurrentOrNull(); }
    void Update() override { seen.update = World::CurrentOrNull(); }
    void OnDestroy() override { seen.destroy = World::CurrentOrNull(); }
    CurrentSeen& seen;
};
}  // namespace

// The static entry points act on the world whose code runs: its hooks and its step have it current,
// code outside them names it with a scope, and each scope gives back the world it found.
TEST(World, AWorldIsCurrentInItsHooksAndStepAndAScopeRestoresThePreviousOne) {
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    CurrentSeen seenA, seenB;  // before the worlds: b's end runs its spy's last hook
    World a(1), b(2);
    SceneNode& nodeA = a.CreateNode("a");
    nodeA.AddComponent<CurrentSpy>(seenA);
    b.CreateNode("b").AddComponent<CurrentSpy>(seenB);
    EXPECT_EQ(seenA.attach, nullptr) << "attaching runs no code of the world's";
    EXPECT_EQ(seenA.create, &a);
    EXPECT_EQ(seenB.create, &b);
    {
        World::Scope outer(a);
        b.Step(0.02f);  // another world's step inside a's scope
        EXPECT_EQ(seenB.update, &b);
        EXPECT_EQ(World::CurrentOrNull(), &a) << "b's step gave a back";
        {
            World::Scope inner(b);
            EXPECT_EQ(&World::Current(), &b);
        }
        EXPECT_EQ(&World::Current(), &a);
        // The last hook is still pending when the scope closes. It runs in the step below, outside
        // any scope, so that step alone must make a current.
        a.Destroy(nodeA);
    }
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    a.Step(0.02f);
    EXPECT_EQ(seenA.destroy, &a);
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

TEST(WorldDeathTest, TheCurrentWorldOutsideEveryWorldNamesTheFault) {
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so the test program itself survives.
    EXPECT_DEATH(World::Current(), "no world is current");
}
