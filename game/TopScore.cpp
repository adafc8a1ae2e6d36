/*
 * Keeps one integer in the preference store and draws the label from that stored value, not from
 * the submitted score.
 */
#include "game/TopScore.h"

#include <string>

#include "platform/CloneMap.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

void TopScore::OnCreate() {
    GetWorld().Service<PreferenceStore>().KeepMaximum(TOPSCORE_PLAYERPREF);
}

void TopScore::SubmitScore(std::int32_t score) {
    const std::int32_t stored = GetWorld().Service<PreferenceStore>().GetInt(TOPSCORE_PLAYERPREF, 0);
    // Strictly less, so a tie writes nothing: with 50 stored, 50 only refreshes the label, while
    // 51 is saved first and then shown. A missing entry reads as 0.
    if (stored < score)
        SaveScore(score);
    Refresh();
}

void TopScore::SaveScore(std::int32_t score) {
    // The store writes its file itself at the end of the frame.
    GetWorld().Service<PreferenceStore>().SetInt(TOPSCORE_PLAYERPREF, score);
}

void TopScore::Refresh() {
    if (Text == nullptr)
        return;
    const std::int32_t stored = GetWorld().Service<PreferenceStore>().GetInt(TOPSCORE_PLAYERPREF, 0);
    Text->SetText("TOP\n" + std::to_string(stored));
}

void TopScore::RemapReferences(const CloneMap& map) {
    map.Apply(Text);
}

}  // namespace tumbler
