#pragma once
// Keeps the best score of all games in the preference store (not the save file) and shows it. The
// label is refreshed only when a score is submitted; until then it shows what the scene put there.

#include <cstdint>
#include <string_view>

#include "platform/Component.h"

namespace tumbler {

class TextLabel;

class TopScore : public Component {
public:
    TUMBLER_CLONABLE(TopScore)

    static constexpr std::string_view TOPSCORE_PLAYERPREF = "TopScore";

    // Set by the scene.
    TextLabel* Text = nullptr;

    // The store keeps the larger of its top score and the one in its file at every write, so a
    // better score another copy of the game stored is never written over.
    void OnCreate() override;
    // Stores score when it beats the stored top score, then shows the stored top score.
    void SubmitScore(std::int32_t score);

    void RemapReferences(const CloneMap& map) override;

private:
    void SaveScore(std::int32_t score);
    void Refresh();
};

}  // namespace tumbler
