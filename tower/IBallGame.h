#pragma once
// What the ball needs of the game it plays in: the top slice, clearing it, the fever look, ending
// the game, and the three flags that say whether the ball may move. The game implements it; tests
// use a small fake.

namespace tumbler {

class HelixSlice;

class IBallGame {
public:
    virtual ~IBallGame() = default;

    // Removes the top slice from the tower and animates it (a pass when justPass, a break
    // otherwise); calls the ball's ClearedSlice before it returns.
    virtual void ClearTopSlice(bool justPass) = 0;
    // The top slice of the tower; the tower always has one while the ball plays.
    virtual HelixSlice* GetTopSlice() = 0;
    // Turns the tower's fever look and music on or off.
    virtual void SetCombo(bool value) = 0;
    // Ends play at once: GameIsOver is true when this returns.
    virtual void GameOver(bool preGameOver) = 0;

    virtual bool GameInProgress() const = 0;
    virtual bool LevelReady() const = 0;
    virtual bool GameIsOver() const = 0;
};

}  // namespace tumbler
