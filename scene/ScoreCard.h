#pragma once
// What the end of a game shows beside its score card, watching the card and never the game's course:
// while the card is up, the points at the top and the best in the corner give way to it (the card
// says them once), and a line under it counts down to the next game, which starts by itself.

#include "platform/Component.h"

namespace tumbler {

class TextLabel;

class ScoreCard : public Component {
public:
    TUMBLER_CLONABLE(ScoreCard)

    // From the card's appearing to the next game: the end-of-game sequence's two waits of a second.
    static constexpr float kNextGameSeconds = 2.0f;

    TextLabel* card = nullptr;      // the card, faded in and out by the game
    TextLabel* points = nullptr;    // the points at the top
    TextLabel* best = nullptr;      // the best score in the corner
    TextLabel* nextGame = nullptr;  // the countdown line under the card

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // For tests: seconds left until the next game while the card is up (negative when it is not).
    float Left() const { return left_; }

private:
    float left_ = -1.0f;
    int shownCount_ = -1;
    float pointsAlpha_ = -1.0f;
    float bestAlpha_ = -1.0f;
};

}  // namespace tumbler
