#pragma once
// A service of one world (physics, input state, storage, audio, ...). The world makes each service on
// first use and keeps it until the world is gone, after every node and component, so components may
// use their services until their last hook.

namespace tumbler {

class World;

class WorldService {
public:
    virtual ~WorldService() = default;
};

// Type key of a service without run-time type information.
template <class T>
struct ServiceKey {
    static constexpr char id = 0;
};

}  // namespace tumbler
