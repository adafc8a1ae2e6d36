/*
 * These tests drive a ParticleEmitter on a scene node, by direct Emit calls or by stepping the
 * world in quarter-second frames, and then read its live particles. Emission over time and over
 * distance are counted separately, with the fixture's emitter starting silent so that each test
 * adds only the source it is about. Other tests follow the particles afterwards: ageing, motion,
 * gravity, the two simulation spaces, the cap on their number, replay from a seed, and cloning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ParticleEmitter.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "support/Approx.h"

using namespace tumbler;
using tumbler::test::Near;

namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so lifetimes and rates add up exactly

class ParticleEmitterTest : public ::testing::Test {
protected:
    // A quiet emitter: no rate emission until a test asks for it; particles that stay where they are.
    ParticleEmitter& Make(int maxParticles = 100) {
        ParticleEmitter& e = node.AddComponent<ParticleEmitter>(maxParticles);
        e.rateOverTime = 0.0f;
        e.startLifetime = {10.0f, 10.0f};
        e.startSpeed = {0.0f, 0.0f};
        return e;
    }
    // Steps the shared world, so components on all its active nodes move on together; n frames are
    // n quarter seconds of world time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }

    // A fixed seed makes the random start values the same on each run. The world comes before node
    // because node is created in it.
    World world{7};
    SceneNode& node = world.CreateNode("emitter");
};

TEST_F(ParticleEmitterTest, EmitsABurstAtOnceWithStartValuesInTheirRanges) {
    ParticleEmitter& e = Make();
    e.startLifetime = {1.0f, 2.0f};
    e.startSpeed = {3.0f, 4.0f};
    e.startSize = {0.5f, 0.75f};
    e.startColor = {ColorF::Black(), ColorF::White()};
    // Emit needs no world step: the particles exist on the next line, unaged, which is why their
    // remaining life still equals the whole.
    e.Emit(10);

    ASSERT_EQ(e.ParticleCount(), 10);
    for (const auto& p : e.Particles()) {
        EXPECT_GE(p.startLifetime, 1.0f);
        EXPECT_LE(p.startLifetime, 2.0f);
        EXPECT_EQ(p.remainingLifetime, p.startLifetime);
        // The small allowance covers rounding in the length of a direction multiplied by a speed.
        EXPECT_GE(p.velocity.Length(), 3.0f - 1e-4f);
        EXPECT_LE(p.velocity.Length(), 4.0f + 1e-4f);
        EXPECT_GE(p.size, 0.5f);
        EXPECT_LE(p.size, 0.75f);
        EXPECT_FLOAT_EQ(p.color.r, p.color.g);  // one blend between the two colours, not per channel
        EXPECT_TRUE(Near(p.position, Vec3::Zero()));
    }
    // Zero and negative counts are accepted and add nothing.
    e.Emit(0);
    e.Emit(-3);
    EXPECT_EQ(e.ParticleCount(), 10);
}

TEST_F(ParticleEmitterTest, ParticlesExpireAtTheEndOfTheirLives) {
    ParticleEmitter& e = Make();
    e.startLifetime = {1.0f, 1.0f};
    e.Emit(3);
    // Three frames use 0.75 s of a one-second life and leave 0.25 s. The fourth brings it to
    // exactly zero, and a particle with no time left is gone, not shown for one more frame.
    Frames(3);
    ASSERT_EQ(e.ParticleCount(), 3);
    EXPECT_FLOAT_EQ(e.Particles()[0].remainingLifetime, 0.25f);
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);

    // Mixed lives: every frame only the ones whose time is up go, and survivors stay intact.
    e.startLifetime = {0.1f, 2.0f};
    e.Emit(50);
    int before = e.ParticleCount();
    // Nine frames make 2.25 s, longer than the longest life of 2 s, so none may be left at the
    // end. With no new emission the count can only fall.
    for (int f = 0; f < 9; ++f) {
        Frames(1);
        EXPECT_LE(e.ParticleCount(), before);
        before = e.ParticleCount();
        for (const auto& p : e.Particles()) {
            EXPECT_GT(p.remainingLifetime, 0.0f);
            EXPECT_LE(p.remainingLifetime, p.startLifetime);
        }
    }
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, RateOverTimeFollowsRateTimesMultiplierAndTheSwitches) {
    struct Case {
        const char* name;
        float rate, multiplier;
        bool emission, stopped;
        std::vector<int> counts;  // after each frame
    };
    // At rate 10 a frame is worth 2.5 particles. Two come out and the half is kept, so the next
    // frame has 3.0 to give and the totals run 2, 5, 7, 10. At rate 3 the sums are 0.75, 1.5, 2.25
    // and 3.0. Negative and NaN multipliers count as no emission.
    const Case cases[] = {
        {"rate 10", 10, 1, true, false, {2, 5, 7, 10}},
        {"fractions carry over", 3, 1, true, false, {0, 1, 2, 3}},
        {"multiplier 2", 10, 2, true, false, {5, 10, 15, 20}},
        {"multiplier 0", 10, 0, true, false, {0, 0, 0, 0}},
        {"negative multiplier", 10, -4, true, false, {0, 0, 0, 0}},
        {"NaN multiplier", 10, std::numeric_limits<float>::quiet_NaN(), true, false, {0, 0, 0, 0}},
        {"emission off", 10, 1, false, false, {0, 0, 0, 0}},
        {"stopped", 10, 1, true, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and emitter for each row, so that no fraction or particle is carried over
        // from the row before.
        World w;
        // The default lifetime is kept, and the totals also rely on no particle expiring within
        // the four frames.
        ParticleEmitter& e = w.CreateNode("e").AddComponent<ParticleEmitter>();
        e.rateOverTime = c.rate;
        e.rateOverTimeMultiplier = c.multiplier;
        e.emissionEnabled = c.emission;
        if (c.stopped)
            e.Stop();
        std::vector<int> counts;
        for (std::size_t f = 0; f < c.counts.size(); ++f) {
            w.Step(kFrame);
            counts.push_back(e.ParticleCount());
        }
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(ParticleEmitterTest, RateOverDistanceCountsTheWayTheNodeMoved) {
    ParticleEmitter& e = Make();
    e.rateOverDistance = 2.0f;
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);  // standing still

    // 1.5 units at 2 particles per unit give 3. The next move is 2 units along another axis and
    // gives 4 more, 7 in all, so the way is measured as a length and not along one axis.
    node.SetPosition({0, -1.5f, 0});
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 3);
    node.SetPosition({0, -1.5f, 2.0f});
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 7);

    // The multiplier silences emission even for this move of more than eight units.
    e.rateOverDistanceMultiplier = 0.0f;
    node.SetPosition({0, -10, 0});
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 7);
}

TEST_F(ParticleEmitterTest, MovesMadeWhileStoppedOffOrFrozenEmitNothingLater) {
    ParticleEmitter& e = Make();
    e.rateOverDistance = 1.0f;
    Frames(1);

    e.Stop();
    // At one particle per unit this move would give twenty if the way were still measured from the
    // last place at which the emitter was playing.
    node.SetPosition({0, -20, 0});
    Frames(1);
    e.Play();
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);

    // No frame runs while the node is inactive, so the emitter cannot have followed the move by
    // being stepped. Coming back has to set its starting point anew.
    node.SetActive(false);
    node.SetPosition({0, -40, 0});
    node.SetActive(true);
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);

    // At speed zero the frame still takes note of the new position, so returning to normal speed
    // does not find twenty units waiting.
    e.simulationSpeed = 0.0f;
    node.SetPosition({0, -60, 0});
    Frames(1);
    e.simulationSpeed = 1.0f;
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, WorldSpaceParticlesSpreadAlongThePathAndStayBehind) {
    ParticleEmitter& e = Make();
    e.simulationSpace = ParticleEmitter::Space::World;
    e.rateOverDistance = 2.0f;
    Frames(1);
    // Two units at 2 per unit make four particles, set half a unit apart along the way from just
    // below the start to the new position.
    node.SetPosition({0, -2, 0});
    Frames(1);

    ASSERT_EQ(e.ParticleCount(), 4);
    std::vector<float> ys;
    for (const auto& p : e.Particles())
        ys.push_back(p.position.y);
    // The order in which particles are stored is no part of what is tested.
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{-2.0f, -1.5f, -1.0f, -0.5f}));

    // No step follows this move. A world-space particle keeps its x of 0 even though its node is
    // already at 5.
    node.SetPosition({5, -2, 0});
    EXPECT_FLOAT_EQ(e.WorldPosition(e.Particles()[0]).x, 0.0f);
}

TEST_F(ParticleEmitterTest, LocalSpaceParticlesRideOnTheNode) {
    ParticleEmitter& e = Make();
    e.Emit(1);
    // Again without a step: WorldPosition applies the node's present transform to the stored local
    // position, here the origin.
    node.SetPosition({3, 4, 5});
    EXPECT_TRUE(Near(e.WorldPosition(e.Particles()[0]), {3, 4, 5}));
}

TEST_F(ParticleEmitterTest, SimulationSpeedScalesTimeAndZeroFreezes) {
    ParticleEmitter& e = Make();
    e.startSpeed = {4.0f, 4.0f};
    e.startLifetime = {1.0f, 1.0f};
    e.rateOverTime = 100.0f;
    e.simulationSpeed = 0.0f;
    e.Emit(2);
    // A copy, since the emitter's own particles would otherwise be compared with themselves after
    // the frames.
    std::vector<ParticleEmitter::Particle> before(e.Particles().begin(), e.Particles().end());
    // If time ran, these 0.75 s at rate 100 would add particles and use up most of the one-second
    // lives.
    Frames(3);
    ASSERT_EQ(e.ParticleCount(), 2);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(e.Particles()[i].position, before[i].position);
        EXPECT_EQ(e.Particles()[i].remainingLifetime, before[i].remainingLifetime);
    }

    // Rate emission goes off before time runs again, leaving only the two burst particles to be
    // counted.
    e.rateOverTime = 0.0f;
    e.simulationSpeed = 2.0f;
    Frames(1);
    EXPECT_NEAR(e.Particles()[0].position.Length(), 2.0f, 1e-4f);  // 4 units/s for 0.5 s
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);  // a one-second life over two frames
}

TEST_F(ParticleEmitterTest, ThePoolCapsEveryWayOfEmitting) {
    ParticleEmitter& e = Make(5);
    // The five that do not fit are dropped, not queued for later.
    e.Emit(10);
    EXPECT_EQ(e.ParticleCount(), 5);
    e.Clear();
    EXPECT_EQ(e.ParticleCount(), 0);

    e.rateOverTime = 1000.0f;
    e.rateOverDistance = 1000.0f;
    node.SetPosition({0, -100, 0});
    // Both rates ask for far more than five at once, so the cap must hold for them together and
    // not for each on its own.
    Frames(2);
    EXPECT_EQ(e.ParticleCount(), 5);
    EXPECT_EQ(e.MaxParticles(), 5);

    // Lowering the cap below the present number removes the surplus at once. A negative cap is
    // stored as zero, after which even Emit adds nothing.
    e.SetMaxParticles(3);
    EXPECT_EQ(e.ParticleCount(), 3);
    e.SetMaxParticles(-1);
    EXPECT_EQ(e.MaxParticles(), 0);
    e.Emit(1);
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, StopLetsLiveParticlesFinishAndEmitStillWorks) {
    ParticleEmitter& e = Make();
    e.startLifetime = {0.5f, 0.5f};
    e.rateOverTime = 8.0f;
    // Rate 8 over a quarter second gives two. New particles are not aged in the frame that makes
    // them, so they last two further frames.
    Frames(1);
    ASSERT_EQ(e.ParticleCount(), 2);
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 2);  // the first two, a frame older; none new
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 0);
    // Stop holds back only the emission by rate; a direct burst still appears, and ages, while the
    // emitter is stopped.
    e.Emit(4);
    Frames(1);
    EXPECT_EQ(e.ParticleCount(), 4);
}

TEST_F(ParticleEmitterTest, GravityModifierPullsInWorldSpaceWhateverTheNodesTurn) {
    // The emitter takes its gravity from the world's Physics service. Half of 8 gives the 4
    // units/s^2 used below.
    world.Service<Physics>().SetGravity({0, -8, 0});
    for (auto space : {ParticleEmitter::Space::World, ParticleEmitter::Space::Local}) {
        SCOPED_TRACE(space == ParticleEmitter::Space::World ? "world" : "local");
        SceneNode& n = world.CreateNode("turned");
        // In local space the particle's coordinates turn with the node. Gravity applied there
        // unconverted would move it 0.75 along world x instead of down.
        n.SetLocalEulerAngles({0, 0, 90});
        ParticleEmitter& e = n.AddComponent<ParticleEmitter>();
        e.rateOverTime = 0.0f;
        e.startSpeed = {0.0f, 0.0f};
        e.gravityModifier = 0.5f;
        e.simulationSpace = space;
        e.Emit(1);
        Frames(2);
        // Two semi-implicit steps of 0.25 s at 4 units/s^2: speeds 1 then 2, so 0.25 + 0.5 down.
        EXPECT_TRUE(Near(e.WorldPosition(e.Particles()[0]), {0, -0.75f, 0}));
    }
}

TEST_F(ParticleEmitterTest, ColourAndSizeFollowTheirLifeCurves) {
    ParticleEmitter& e = Make();
    e.startLifetime = {1.0f, 1.0f};
    e.startSize = {2.0f, 2.0f};
    e.startColor = {ColorF(1, 0.5f, 1, 1), ColorF(1, 0.5f, 1, 1)};
    e.colorOverLifeEnd = ColorF::Clear();
    e.sizeOverLifeStart = 1.0f;
    e.sizeOverLifeEnd = 3.0f;
    e.Emit(1);
    EXPECT_FLOAT_EQ(e.Particles()[0].size, 2.0f);
    // Half of the one-second life has passed, so each curve stands midway: the size factor between
    // 1 and 3 is 2, times the start size 2 gives 4. The colour factor is 0.5, which takes green
    // from 0.5 to 0.25 and alpha from 1 to 0.5.
    Frames(2);
    const auto& p = e.Particles()[0];
    EXPECT_FLOAT_EQ(p.size, 4.0f);
    EXPECT_FLOAT_EQ(p.color.g, 0.25f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
}

TEST_F(ParticleEmitterTest, ASphereEmitsFromInsideItsRadiusOutwards) {
    ParticleEmitter& e = Make();
    e.shape = ParticleEmitter::Shape::Sphere;
    e.shapeRadius = 2.0f;
    e.startSpeed = {1.0f, 1.0f};
    e.Emit(50);
    for (const auto& p : e.Particles()) {
        EXPECT_LE(p.position.Length(), 2.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.Length(), 1.0f, 1e-4f);
        // Close to the centre the position gives no reliable direction. Elsewhere a dot product of
        // 1 with a unit velocity means that the particle moves straight outwards.
        if (p.position.Length() > 1e-3f) {
            EXPECT_NEAR(Dot(p.position.Normalized(), p.velocity), 1.0f, 1e-3f);
        }
    }
}

TEST_F(ParticleEmitterTest, TheSameSeedReplaysTheSameParticles) {
    // Builds a whole world from the seed and flattens the surviving particles into numbers, so
    // that two runs can be compared exactly, without tolerance.
    auto run = [](std::uint64_t seed) {
        World w(seed);
        ParticleEmitter& e = w.CreateNode("e").AddComponent<ParticleEmitter>();
        e.startSpeed = {1.0f, 5.0f};
        e.startLifetime = {0.5f, 3.0f};
        for (int i = 0; i < 6; ++i)
            w.Step(kFrame);
        std::vector<float> out;
        for (const auto& p : e.Particles()) {
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.remainingLifetime});
        }
        return out;
    };
    std::vector<float> a = run(3);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(3));
    // Without a differing run, an emitter that ignored the seed would pass as well.
    EXPECT_NE(a, run(4));
}

TEST_F(ParticleEmitterTest, AClonePlaysWithTheSettingsButNoneOfTheParticles) {
    ParticleEmitter& e = Make(40);
    e.rateOverDistanceMultiplier = 15.0f;
    e.gravityModifier = 0.3f;
    // The original was created before this and already plays. The setting takes effect on the
    // clone, which reads it when it comes into being.
    e.playOnCreate = false;
    // Gives the original live particles, so that an empty clone shows they were left behind.
    e.Emit(5);
    ParticleEmitter* c = world.Clone(node).GetComponent<ParticleEmitter>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ParticleCount(), 0);
    EXPECT_EQ(c->MaxParticles(), 40);
    EXPECT_EQ(c->rateOverDistanceMultiplier, 15.0f);
    EXPECT_EQ(c->gravityModifier, 0.3f);
    EXPECT_FALSE(c->IsPlaying());
}

}  // namespace
