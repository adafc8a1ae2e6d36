#pragma once
// Reads the state a trace line reports from the running game, in one place.

#include <cstdint>
#include <string>
#include <vector>

namespace tumbler {

struct GameScene;
class World;

struct FrameState {
    std::int64_t frame = 0;
    double t = 0.0;
    float ballY = 0.0f;
    float speed = 0.0f;
    int points = 0;
    int slices = 0;
    int top = -1;
    bool inProgress = false;
    bool over = false;
    bool levelReady = false;
    bool smashing = false;
    bool fever = false;
    float feverCounter = 0.0f;
    bool combo = false;
    float pitch = 1.0f;
    int theme = 0;
    int zone = 0;
    bool revive = false;
    bool muted = false;
    float timeScale = 1.0f;
    const std::vector<const char*>* events = nullptr;

    static FrameState Read(World& world, const GameScene& scene);
    // One JSON object with exactly the trace's keys, no line break.
    void AppendJson(std::string& out) const;
};

}  // namespace tumbler
