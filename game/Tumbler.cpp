/*
 * Copies the game component in two passes. The copy constructor takes over the scene's fields,
 * with their pointers still aimed at the original's tree, and RemapReferences then passes those to
 * nodes and components through the clone map. A new scene field therefore needs a line in the
 * constructor, and one in RemapReferences too if it points into the tree.
 */
#include "game/Tumbler.h"

#include "game/TopScore.h"
#include "platform/CloneMap.h"
#include "platform/ParticleEmitter.h"
#include "platform/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tower/Player.h"

namespace tumbler {

// Members not listed here start from the header's initializers. Leaving out a scene field still
// compiles: without its line, m_zoneLength would be 100 in a clone whatever the scene set.
Tumbler::Tumbler(const Tumbler& other)
    : EasyGame(other),
      IBallGame(other),
      m_sliceMaterial(other.m_sliceMaterial),
      m_outlineMaterial(other.m_outlineMaterial),
      m_backgroundMaterial(other.m_backgroundMaterial),
      m_levelObject(other.m_levelObject),
      m_playerBall(other.m_playerBall),
      m_slicesThemes(other.m_slicesThemes),
      m_colorSchemes(other.m_colorSchemes),
      m_slicesPoolSize(other.m_slicesPoolSize),
      m_zoneLength(other.m_zoneLength),
      m_smashingMode(other.m_smashingMode),
      m_feverCounter(other.m_feverCounter),
      m_feverActive(other.m_feverActive),
      m_feverMode(other.m_feverMode),
      m_pointsLabel(other.m_pointsLabel),
      m_tapToPlay(other.m_tapToPlay),
      m_logo(other.m_logo),
      StartGameButton(other.StartGameButton),
      m_dailyButton(other.m_dailyButton),
      m_gameOverScreen(other.m_gameOverScreen),
      m_gameOverLabel(other.m_gameOverLabel),
      m_reviveMenu(other.m_reviveMenu),
      ReviveButton(other.ReviveButton),
      TopScoreScript(other.TopScoreScript),
      m_backgroundParticles(other.m_backgroundParticles) {}

// The shared cells, materials, themes and schemes are assets outside any tree and stay shared.
void Tumbler::RemapReferences(const CloneMap& map) {
    EasyGame::RemapReferences(map);
    map.Apply(m_levelObject);
    map.Apply(m_playerBall);
    map.Apply(m_feverMode);
    map.Apply(m_pointsLabel);
    map.Apply(m_tapToPlay);
    map.Apply(m_logo);
    map.Apply(StartGameButton);
    map.Apply(m_dailyButton);
    map.Apply(m_gameOverScreen);
    map.Apply(m_gameOverLabel);
    map.Apply(m_reviveMenu);
    map.Apply(ReviveButton);
    map.Apply(TopScoreScript);
    // Bound by reference so that the vector's own element is remapped. Length and order stay,
    // which ZoneMultipliers relies on: of 5 emitters it tunes the first 2.
    for (ParticleEmitter*& emitter : m_backgroundParticles)
        map.Apply(emitter);
}

}  // namespace tumbler
