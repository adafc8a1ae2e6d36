#pragma once
// Builds the shell's start-up services and the bootstrap in the order their creation steps must run:
// the save store loads its file, the statistics store loads its own beside it, the audio builds its
// sources, the haptics switch themselves on, the notifications register their channel, and the input
// digest is in place, all before the bootstrap creates the game and applies the stored sound and
// haptics choices. Each sits on its own node under one root that stays inactive until
// Start, so the scene first sets their fields (clips, game templates); switching the root on then
// runs the creation steps in child order. The digest also updates before the game, which the
// bootstrap creates last.
//
// The references stay valid while the root lives; the assembly is meant to be dropped after Start.

#include <string_view>

namespace tumbler {

class EasyAudio;
class EasyHaptic;
class EasyInput;
class EasyNotifications;
class EasySaveData;
class EasyStats;
class EasySystem;
class SceneNode;
class World;

class ShellAssembly {
public:
    explicit ShellAssembly(World& world, SceneNode* parent = nullptr);

    SceneNode& Root() const { return *root_; }
    EasySaveData& SaveData() const { return *saveData_; }
    EasyStats& Stats() const { return *stats_; }
    EasyAudio& Audio() const { return *audio_; }
    EasyHaptic& Haptic() const { return *haptic_; }
    EasyNotifications& Notifications() const { return *notifications_; }
    EasyInput& Input() const { return *input_; }
    EasySystem& System() const { return *system_; }

    // Runs the creation steps, in the order above.
    void Start();

    static constexpr std::string_view kRootName = "Shell";

private:
    SceneNode* root_;
    EasySaveData* saveData_;
    EasyStats* stats_;
    EasyAudio* audio_;
    EasyHaptic* haptic_;
    EasyNotifications* notifications_;
    EasyInput* input_;
    EasySystem* system_;
};

}  // namespace tumbler
