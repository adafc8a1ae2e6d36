#include "scene/ScoreCard.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/CloneMap.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

void ScoreCard::RemapReferences(const CloneMap& map) {
    map.Apply(card);
    map.Apply(points);
    map.Apply(best);
    map.Apply(nextGame);
}

void ScoreCard::Update() {
    if (card == nullptr)
        return;
    // The labels' own alphas, taken once: the card is faded over them, they are faded against it.
    if (points != nullptr && pointsAlpha_ < 0.0f)
        pointsAlpha_ = points->color.a;
    if (best != nullptr && bestAlpha_ < 0.0f)
        bestAlpha_ = best->color.a;
    const float shown = std::clamp(card->color.a, 0.0f, 1.0f);
    if (shown <= 0.0f) {
        left_ = -1.0f;
    } else if (left_ < 0.0f) {
        left_ = kNextGameSeconds;
    } else {
        // Scaled time, as the sequence that starts the next game waits.
        left_ = std::max(left_ - GetWorld().Clock().DeltaTime(), 0.0f);
    }
    // The top row goes at twice the card's pace, so no ghost of it stands beside the card.
    const float away = std::min(1.0f, 2.0f * shown);
    if (points != nullptr)
        points->color.a = pointsAlpha_ * (1.0f - away);
    if (best != nullptr)
        best->color.a = bestAlpha_ * (1.0f - away);
    if (nextGame == nullptr)
        return;
    nextGame->color.a = shown;
    const int count = left_ < 0.0f ? 0 : std::max(1, static_cast<int>(std::ceil(left_)));
    if (count == shownCount_)
        return;
    shownCount_ = count;
    // Written only when the second changes, from fixed texts: nothing is built per frame.
    static constexpr std::string_view kLines[] = {"", "NEXT GAME IN 1", "NEXT GAME IN 2"};
    nextGame->SetText(kLines[std::min(count, 2)]);
}

}  // namespace tumbler
