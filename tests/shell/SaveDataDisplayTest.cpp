// The save-value display: counting on real time, restarting from the shown number, the types it
// shows, its icon from the sprite library.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "shell/EasyGfx.h"
#include "shell/SaveDataDisplay.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

std::shared_ptr<Sprite> NamedSprite(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

// A save store holding coins = 10, a sprite library with a "coins" icon, and a display of coins in a
// paused game: the count runs on real time. Frames are 1/16 s, so a 0.5 s count takes 8.
class SaveDataDisplayTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    SaveDataDisplayTest() : env(folder.path) {
        env.AddSaveData({{"coins", 10}, {"gems", 3}});
        gfx = &env.world.CreateNode("Gfx").AddComponent<EasyGfx>();
        gfx->m_sprites = {nullptr, NamedSprite("gems"), NamedSprite("coins"), NamedSprite("coins")};
        SceneNode& labelNode = env.world.CreateNode("Label");
        label = &labelNode.AddComponent<TextLabel>();
        label->SetText("keep");
        icon = &env.world.CreateNode("Icon").AddComponent<Image>();
        original = NamedSprite("original");
        icon->sprite = original;
        env.world.Clock().SetTimeScale(0.0f);
    }

    SaveDataDisplay& AddDisplay(const std::string& id, eSaveDataValueType type = eSaveDataValueType::Int) {
        SceneNode& node = env.world.CreateNode("Display");
        node.SetActive(false);
        auto& display = node.AddComponent<SaveDataDisplay>();
        display.m_dataId = id;
        display.m_label = label;
        display.m_icon = icon;
        display.m_dataType = type;
        node.SetActive(true);
        return display;
    }
    // The label after each of n frames.
    std::vector<std::string> Frames(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            env.world.Step(kFrame);
            shown.push_back(label->Text());
        }
        return shown;
    }
    using Texts = std::vector<std::string>;

    test::TempDir folder;
    test::StoreWorld env;
    EasyGfx* gfx = nullptr;
    TextLabel* label = nullptr;
    Image* icon = nullptr;
    std::shared_ptr<Sprite> original;
};

TEST_F(SaveDataDisplayTest, EnablingShowsTheValueAndARiseCountsUpOnRealTime) {
    SaveDataDisplay& display = AddDisplay("coins");
    EXPECT_EQ(label->Text(), "10");
    EXPECT_EQ(Frames(2), (Texts{"10", "10"}));

    EasySaveData::SetIntValue("coins", 20);
    EXPECT_EQ(Frames(9), (Texts{"11", "12", "13", "15", "16", "17", "18", "20", "20"}));
    EXPECT_EQ(display.DisplayedValue(), 20);
    EXPECT_FALSE(display.IsCounting());
}

TEST_F(SaveDataDisplayTest, AChangeDuringACountRestartsFromTheShownNumber) {
    SaveDataDisplay& display = AddDisplay("coins");
    EasySaveData::SetIntValue("coins", 20);
    EXPECT_EQ(Frames(4), (Texts{"11", "12", "13", "15"}));
    EXPECT_TRUE(display.IsCounting());

    EasySaveData::SetIntValue("coins", 50);
    // 15 + 35 × k/8, truncated.
    EXPECT_EQ(Frames(8), (Texts{"19", "23", "28", "32", "36", "41", "45", "50"}));

    EasySaveData::SetIntValue("coins", -7);  // a fall counts down, with a minus sign at the end
    const Texts down = Frames(8);
    EXPECT_EQ(down.front(), "42");
    EXPECT_EQ(down.back(), "-7");
}

TEST_F(SaveDataDisplayTest, ALabelIsLeftAloneWhenThereIsNothingToShow) {
    // A new display aims at 0 already, so a stored 0 changes nothing.
    AddDisplay("missing");
    EXPECT_EQ(Frames(2), (Texts{"keep", "keep"}));
    // Only integers are shown, whatever the store holds under the id.
    for (eSaveDataValueType type : {eSaveDataValueType::Float, eSaveDataValueType::String}) {
        SCOPED_TRACE(static_cast<int>(type));
        AddDisplay("coins", type);
        EasySaveData::AddIntValue("coins", 5);
        EXPECT_EQ(Frames(3), (Texts{"keep", "keep", "keep"}));
    }
}

TEST_F(SaveDataDisplayTest, ACountOfNoLengthShowsTheValueAtOnce) {
    SaveDataDisplay& display = AddDisplay("coins");
    EasySaveData::SetIntValue("coins", 25);
    display.Refresh(false, 0.0f);
    EXPECT_EQ(label->Text(), "25");
    EXPECT_EQ(display.TargetValue(), 25);
}

TEST_F(SaveDataDisplayTest, TheIconComesFromTheLibraryAndAMissingOneKeepsThePicture) {
    SaveDataDisplay& display = AddDisplay("coins");
    EXPECT_EQ(icon->sprite, gfx->m_sprites[2]);  // the first of that name

    display.SetDataId("gold");  // no such sprite
    EXPECT_EQ(icon->sprite, gfx->m_sprites[2]);
    EXPECT_EQ(EasyGfx::GetSprite("gold"), nullptr);
    EXPECT_EQ(EasyGfx::GetSprite("Coins"), nullptr);

    display.SetDataId("gems");
    EXPECT_EQ(icon->sprite, gfx->m_sprites[1]);
    EXPECT_EQ(label->Text(), "10");  // the number follows with the next frame, counting from 10
    EXPECT_EQ(Frames(1), (Texts{"9"}));

    icon->sprite = original;
    env.world.Destroy(gfx->Node());
    env.world.Step(kFrame);
    EXPECT_EQ(EasyGfx::Instance(), nullptr);
    display.SetDataId("coins");
    EXPECT_EQ(icon->sprite, original);
}

}  // namespace
}  // namespace tumbler
