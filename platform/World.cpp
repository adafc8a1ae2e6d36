#include "platform/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/CloneMap.h"

namespace tumbler {

namespace {
thread_local World* t_current = nullptr;
}  // namespace

World* World::CurrentOrNull() {
    return t_current;
}

World& World::Current() {
    if (t_current == nullptr) {
        std::fputs(
            "World::Current: no world is current. A static entry point was used outside a "
            "world's step, hooks and control actions: name the world with a World::Scope.\n",
            stderr);
        std::abort();
    }
    return *t_current;
}

World::Scope::Scope(World& world) : previous_(t_current) {
    t_current = &world;
}
World::Scope::~Scope() {
    t_current = previous_;
}

namespace {
// The streams start apart even for seeds next to each other: each is the seed mixed with its own key.
constexpr std::uint64_t kDecorKey = 0xD1B54A32D192ED03ull;
constexpr std::uint64_t kGameSeedKey = 0x8CB92BA72F3D8DD7ull;
}  // namespace

World::World(std::uint64_t seed) : random_(seed), decor_(seed ^ kDecorKey), gameSeeds_(seed ^ kGameSeedKey) {}

// 32 bits: a game seed is written into every replay, and a daily seed taken from a date fits them.
std::uint64_t World::DrawGameSeed() {
    return gameSeeds_.NextU32();
}

World::~World() {
    Scope current(*this);
    tearingDown_ = true;
    // Newest first, so a component is destroyed before the services it was created after.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Component* c = *it;
        routines_.StopAll(*c);
        if (c->created_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
    }
    nodes_.clear();
    // Newest service first: a service made while another was being made is destroyed after it.
    while (!services_.empty())
        services_.pop_back();
}

SceneNode& World::CreateNode(std::string_view name, SceneNode* parent) {
    auto node = std::unique_ptr<SceneNode>(new SceneNode(*this, name));
    SceneNode& ref = *node;
    ref.storeIndex_ = nodes_.size();
    nodes_.push_back(std::move(node));
    roots_.push_back(&ref);
    if (parent != nullptr)
        ref.SetParent(parent, false);
    return ref;
}

void World::RemoveRoot(SceneNode& node) {
    auto it = std::find(roots_.begin(), roots_.end(), &node);
    if (it != roots_.end())
        roots_.erase(it);
}

void World::Register(Component& c) {
    c.registered_ = true;
    components_.push_back(&c);
    if (c.hooks_ & Component::kFrameStart)
        frameStartList_.push_back(&c);
    if (c.hooks_ & Component::kFixedUpdate)
        fixedList_.push_back(&c);
    if (c.hooks_ & Component::kUpdate)
        updateList_.push_back(&c);
    if (c.hooks_ & Component::kLateUpdate)
        lateList_.push_back(&c);
    if (!building_)
        Refresh(c);
}

// Brings a component's hooks in line with its node's state: creation step, enable, disable.
void World::Refresh(Component& c) {
    if (c.destroyed_ || building_)
        return;
    Scope current(*this);
    bool nodeActive = c.node_->ActiveInHierarchy();
    if (!c.created_) {
        if (!nodeActive)
            return;
        c.created_ = true;
        c.OnCreate();
        if (c.destroyed_)
            return;
    }
    bool live = c.enabled_ && c.node_->ActiveInHierarchy();
    if (live == c.live_)
        return;
    c.live_ = live;
    if (live) {
        if (!c.started_)
            pendingFirstFrame_.push_back(&c);
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void World::RefreshSubtree(SceneNode& node) {
    // Components may add children or change activity from their hooks: walk by index.
    for (std::size_t i = 0; i < node.components_.size(); ++i)
        Refresh(*node.components_[i]);
    for (std::size_t i = 0; i < node.children_.size(); ++i) {
        node.children_[i]->UpdateActiveInHierarchy();
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (registered_)
        GetWorld().Refresh(*this);
}

World& Component::GetWorld() const {
    return node_->GetWorld();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetWorld().routines_.Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().routines_.Stop(handle);
}
void Component::StopAllRoutines() {
    GetWorld().routines_.StopAll(*this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return GetWorld().routines_.IsRunning(handle);
}

void World::RunFirstFrameHooks() {
    // Hooks may create components that are live at once; they get theirs in this same pass.
    for (std::size_t i = 0; i < pendingFirstFrame_.size(); ++i) {
        Component* c = pendingFirstFrame_[i];
        if (c->started_ || !c->live_ || c->destroyed_)
            continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
    // A component that went inactive before its first frame is listed again when it comes alive;
    // keeping it here would have every frame walk every idle slice of every pool.
    std::erase_if(pendingFirstFrame_, [](Component* c) { return c->started_ || c->destroyed_ || !c->live_; });
}

template <class Fn>
void World::RunHook(std::vector<Component*>& list, Fn&& fn) {
    // By index: a hook may add components (appended, and not yet started, so skipped).
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->live_ && c->started_)
            fn(*c);
    }
}

void World::Step(float realDelta) {
    Scope current(*this);
    clock_.BeginFrame(realDelta);
    RunFirstFrameHooks();
    RunHook(frameStartList_, [](Component& c) { c.FrameStart(); });
    while (clock_.NextFixedStep())
        RunHook(fixedList_, [](Component& c) { c.FixedUpdate(); });
    clock_.EndFixedSteps();
    RunHook(updateList_, [](Component& c) { c.Update(); });
    routines_.ResumeAll();
    RunHook(lateList_, [](Component& c) { c.LateUpdate(); });
    FlushDestroyed();
    for (auto& hook : endOfFrame_)
        hook();
}

void World::MarkDestroyed(SceneNode& node) {
    node.destroyed_ = true;
    node.UpdateActiveInHierarchy();  // disables its live components
    for (auto& c : node.components_) {
        if (!c->destroyed_) {
            c->destroyed_ = true;
            destroyedComponents_.push_back(c.get());
        }
    }
    for (SceneNode* child : node.children_)
        MarkDestroyed(*child);
}

void World::Destroy(SceneNode& node) {
    if (node.destroyed_)
        return;
    node.Detach();
    node.parent_ = nullptr;
    MarkDestroyed(node);
    destroyedNodes_.push_back(&node);
}

void World::Destroy(Component& c) {
    if (c.destroyed_)
        return;
    Scope current(*this);
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    destroyedComponents_.push_back(&c);
}

void World::FlushDestroyed() {
    if (destroyedComponents_.empty() && destroyedNodes_.empty())
        return;
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!destroyedComponents_.empty() || !destroyedNodes_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        for (Component* c : comps) {
            routines_.StopAll(*c);
            if (c->created_)
                c->OnDestroy();
        }
        auto gone = [](Component* c) { return c->destroyed_; };
        std::erase_if(components_, gone);
        std::erase_if(pendingFirstFrame_, gone);
        std::erase_if(frameStartList_, gone);
        std::erase_if(fixedList_, gone);
        std::erase_if(updateList_, gone);
        std::erase_if(lateList_, gone);
        // Components destroyed on their own (their node lives on) are freed here.
        for (Component* c : comps) {
            SceneNode& n = *c->node_;
            if (n.destroyed_)
                continue;
            std::erase_if(n.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<SceneNode*> nodes;
        nodes.swap(destroyedNodes_);
        for (SceneNode* root : nodes) {
            // Free the subtree leaves first; swap-remove keeps the store dense.
            std::vector<SceneNode*> stack{root};
            std::vector<SceneNode*> order;
            while (!stack.empty()) {
                SceneNode* n = stack.back();
                stack.pop_back();
                order.push_back(n);
                for (SceneNode* c : n->children_)
                    stack.push_back(c);
            }
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                std::size_t idx = (*it)->storeIndex_;
                if (idx != nodes_.size() - 1) {
                    std::swap(nodes_[idx], nodes_.back());
                    nodes_[idx]->storeIndex_ = idx;
                }
                nodes_.pop_back();
            }
        }
    }
}

int World::LayerFromName(std::string_view name) {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] == name)
            return static_cast<int>(i);
    }
    layers_.emplace_back(name);
    return static_cast<int>(layers_.size() - 1);
}

const std::string& World::LayerName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size())
        return kNone;
    return layers_[static_cast<std::size_t>(layer)];
}

SceneNode* World::FindNode(std::string_view name) const {
    for (SceneNode* r : roots_) {
        if (r->Name() == name)
            return r;
        if (SceneNode* d = r->FindDescendant(name))
            return d;
    }
    return nullptr;
}

SceneNode& World::CloneTree(const SceneNode& src, SceneNode* parent, CloneMap& map,
                            std::vector<Component*>& created) {
    SceneNode& copy = CreateNode(src.Name(), nullptr);
    copy.activeSelf_ = src.activeSelf_;
    copy.layer_ = src.layer_;
    copy.localPosition_ = src.localPosition_;
    copy.localRotation_ = src.localRotation_;
    copy.localScale_ = src.localScale_;
    if (parent != nullptr)
        copy.SetParent(parent, false);
    copy.activeInHierarchy_ = copy.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    map.AddNode(&src, &copy);
    for (auto& c : src.components_) {
        if (c->destroyed_)
            continue;
        std::unique_ptr<Component> cc = c->CloneComponent();
        if (!cc) {
            log_.Write("Clone: component of \"" + src.Name() + "\" is not clonable and was left out");
            continue;
        }
        Component* raw = cc.get();
        map.AddComponent(c.get(), raw);
        copy.Attach(std::move(cc), c->hooks_);
        created.push_back(raw);
    }
    for (SceneNode* child : src.children_) {
        if (!child->destroyed_)
            CloneTree(*child, &copy, map, created);
    }
    return copy;
}

SceneNode& World::Clone(const SceneNode& source, SceneNode* parent) {
    CloneMap map;
    std::vector<Component*> created;
    bool wasBuilding = building_;
    building_ = true;
    SceneNode& root = CloneTree(source, parent, map, created);
    building_ = wasBuilding;
    for (Component* c : created)
        c->RemapReferences(map);
    // Creation steps run once the whole copy exists, so each sees its finished tree.
    if (!building_) {
        for (Component* c : created)
            Refresh(*c);
    }
    return root;
}

}  // namespace tumbler
