#pragma once
// During a clone, maps every node and component of the source tree to its copy, so a cloned component
// that referred into its own tree refers into the copy; references outside the tree stay as they are.

#include <type_traits>
#include <unordered_map>

namespace tumbler {

class SceneNode;
class Component;

class CloneMap {
public:
    void AddNode(const SceneNode* source, SceneNode* copy) { nodes_[source] = copy; }
    // Keyed by the most-derived address, so a reference held through any base or interface maps.
    template <class C>
    void AddComponent(const C* source, Component* copy) {
        components_[dynamic_cast<const void*>(source)] = copy;
    }

    template <class T>
    T* Remap(T* p) const {
        if (p == nullptr)
            return nullptr;
        if constexpr (std::is_same_v<std::remove_const_t<T>, SceneNode>) {
            auto it = nodes_.find(p);
            return it == nodes_.end() ? p : it->second;
        } else {
            auto it = components_.find(dynamic_cast<const void*>(p));
            if (it == components_.end())
                return p;
            T* mapped = dynamic_cast<T*>(it->second);
            return mapped != nullptr ? mapped : p;
        }
    }
    template <class T>
    void Apply(T*& p) const {
        p = Remap(p);
    }

private:
    std::unordered_map<const SceneNode*, SceneNode*> nodes_;
    std::unordered_map<const void*, Component*> components_;
};

}  // namespace tumbler
