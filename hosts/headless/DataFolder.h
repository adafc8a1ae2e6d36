#pragma once
// The data folder a host hands to the world's storage, checked before the game starts: one that
// cannot be made, or that can be neither read nor written, stops the start with the reason.

#include <string>

namespace tumbler {

class World;

// Sets the world's data folder; false, with the message for the player, when it cannot be used.
bool OpenDataFolder(World& world, const std::string& folder, std::string& error);

}  // namespace tumbler
