#pragma once
// One world owns every node and component of a run, its clocks, its random source, its log and its
// routines. Tests make a fresh world each; nothing of a world is global.
//
// One frame (Step): clocks advance; first-frame hooks of components that have not had theirs;
// frame-start hooks; fixed steps; per-frame updates; routines; after-update hooks; deferred destroys;
// end-of-frame hooks.
//
// Randomness comes in three streams. Play (Rng) is what a trace can see: themes, obstacle layouts,
// pitches; a game reseeds it from its own game seed when it starts, so a game plays the same whatever
// came before it. Decorations (DecorRng: particles, flakes, debris, shake) draw from a stream that
// play never reads, so a decoration that draws more or fewer numbers changes nothing of play. The
// game seeds themselves come from a third stream, seeded by the world's seed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RoutineFramePool.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneNode.h"
#include "platform/WorldService.h"

namespace tumbler {

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SceneNode& CreateNode(std::string_view name, SceneNode* parent = nullptr);
    // Copies a node with its children and components under parent (local values kept). References
    // that cloned components hold into the source tree are pointed into the copy.
    SceneNode& Clone(const SceneNode& source, SceneNode* parent = nullptr);
    // Detaches the node at once (it vanishes from its parent and from searches) and frees it, its
    // subtree and their components at the end of the frame.
    void Destroy(SceneNode& node);
    void Destroy(Component& component);

    // Runs one frame of realDelta seconds of real time.
    void Step(float realDelta);

    // The world whose code runs now, for the design's static entry points (EasyAudio::PlaySfx,
    // EasyInput::Touched, ...), which name no world. A world is current while it steps, while it
    // runs any hook of its components (also those that adding a component or activating a node
    // runs at once) and while one of its UI controls acts. Code outside all of those (a host's
    // set-up, a test) names its world with a Scope. A scope brings back the world that was current
    // before it, so several worlds can be stepped in turn in one process and share nothing.
    // This per-thread pointer owns nothing and is the engine's one process-wide state.
    // Current() aborts, naming the fault, when no world is current.
    static World& Current();
    static World* CurrentOrNull();
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }
    // Play's stream: reseeded at every game's start (SeedPlay).
    Random& Rng() { return random_; }
    // The decorations' stream, never read by play.
    Random& DecorRng() { return decor_; }
    // The seed of the next game of this world's run: the next draw of the world's seed stream.
    std::uint64_t DrawGameSeed();
    // A game starts: play's stream starts again from the game's seed.
    void SeedPlay(std::uint64_t gameSeed) { random_.Seed(gameSeed); }
    Log& Logger() { return log_; }
    RoutineScheduler& Routines() { return routines_; }
    // The memory the routines made in this world run in.
    RoutineFramePool& RoutineFrames() { return framePool_; }

    // The world's instance of a service, made on first use as T(World&). Components look their
    // services up once (at creation) and keep the reference: the service outlives them.
    template <class T>
    T& Service() {
        for (auto& s : services_) {
            if (s.key == &ServiceKey<T>::id)
                return static_cast<T&>(*s.service);
        }
        auto svc = std::make_unique<T>(*this);
        T& ref = *svc;
        services_.push_back({&ServiceKey<T>::id, std::move(svc)});
        return ref;
    }
    // Installs a particular implementation (a real device, a test double) before first use.
    template <class T>
    void SetService(std::type_identity_t<std::unique_ptr<T>> service) {
        for (auto& s : services_) {
            if (s.key == &ServiceKey<T>::id) {
                s.service = std::move(service);
                return;
            }
        }
        services_.push_back({&ServiceKey<T>::id, std::move(service)});
    }
    template <class T>
    bool HasService() const {
        for (auto& s : services_) {
            if (s.key == &ServiceKey<T>::id)
                return true;
        }
        return false;
    }

    // Render layers by name; unknown names are added. Layer 0 is "Default".
    int LayerFromName(std::string_view name);
    const std::string& LayerName(int layer) const;

    const std::vector<SceneNode*>& Roots() const { return roots_; }
    // Depth-first search from the roots, inactive nodes included; first match.
    SceneNode* FindNode(std::string_view name) const;
    std::size_t NodeCount() const { return nodes_.size(); }
    std::size_t ComponentCount() const { return components_.size(); }

    // Services flush state here (the preference store writes the file of a frame in which it changed).
    void AddEndOfFrameHook(std::function<void()> hook) { endOfFrame_.push_back(std::move(hook)); }

private:
    friend class SceneNode;
    friend class Component;

    void Register(Component& c);
    void Refresh(Component& c);
    void RefreshSubtree(SceneNode& node);
    void RunFirstFrameHooks();
    template <class Fn>
    void RunHook(std::vector<Component*>& list, Fn&& fn);
    void FlushDestroyed();
    void MarkDestroyed(SceneNode& node);
    SceneNode& CloneTree(const SceneNode& source, SceneNode* parent, CloneMap& map,
                         std::vector<Component*>& created);
    void RemoveRoot(SceneNode& node);

    // First, so that it is destroyed last: every frame of a routine ends before it.
    RoutineFramePool framePool_;
    FrameClock clock_;
    Random random_;
    Random decor_;
    Random gameSeeds_;
    Log log_;
    RoutineScheduler routines_{clock_};
    struct ServiceEntry {
        const void* key;
        std::unique_ptr<WorldService> service;
    };
    // Declared before the nodes so that it is destroyed after them.
    std::vector<ServiceEntry> services_;

    std::vector<std::unique_ptr<SceneNode>> nodes_;
    std::vector<SceneNode*> roots_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> pendingFirstFrame_;
    std::vector<Component*> frameStartList_, fixedList_, updateList_, lateList_;
    std::vector<SceneNode*> destroyedNodes_;
    std::vector<Component*> destroyedComponents_;
    std::vector<std::string> layers_{"Default"};
    std::vector<std::function<void()>> endOfFrame_;
    bool building_ = false;  // inside a clone: hooks wait until the whole tree exists
    bool tearingDown_ = false;
};

}  // namespace tumbler
