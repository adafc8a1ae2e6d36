/*
 * Checks that the privacy panel stays until it is accepted, remembers that in the PreferenceStore
 * across starts, and hands only web addresses to the browser. AddPanel brings the panel into play
 * the way a scene would, and the stored answer is looked up in that creation step, so it must be
 * in the store before AddPanel is called.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/PrivacyPolicyModal.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/PreferenceStore.h"
#include "support/CaseName.h"

namespace tumbler::test {
namespace {

PrivacyPolicyModal& AddPanel(World& world, std::string url = "https://example.org/privacy") {
    SceneNode& node = world.CreateNode("PrivacyPolicy");
    // Keeps the creation step back until the address is set; switching the node on again runs it.
    // If an answer is stored, the returned panel is already marked as destroyed and should be used
    // for no more than that check before the next frame.
    node.SetActive(false);
    PrivacyPolicyModal& panel = node.AddComponent<PrivacyPolicyModal>();
    panel.PrivacyPolicyUrl = std::move(url);
    node.SetActive(true);
    return panel;
}

TEST(PrivacyPolicyModalTest, StaysUntilAcceptedAndIsGoneAtEveryLaterStart) {
    TempDir folder;
    {
        ShellWorld first(folder.path);
        PrivacyPolicyModal& panel = AddPanel(first.world);
        first.world.Step(0.02f);
        ASSERT_NE(first.world.FindNode("PrivacyPolicy"), nullptr);
        panel.Accept();
        // The answer is in the store as soon as Accept returns, while the panel's node goes with
        // the next frame.
        EXPECT_EQ(first.world.Service<PreferenceStore>().GetInt("AcceptedPrivacyPolicy", -1), 1);
        first.world.Step(0.02f);
        EXPECT_EQ(first.world.FindNode("PrivacyPolicy"), nullptr);
    }
    ShellWorld later(folder.path);
    PrivacyPolicyModal& panel = AddPanel(later.world);
    EXPECT_TRUE(panel.Node().IsDestroyed()) << "removed at its creation step, before any frame";
    later.world.Step(0.02f);
    EXPECT_EQ(later.world.FindNode("PrivacyPolicy"), nullptr);
}

TEST(PrivacyPolicyModalTest, AnyStoredValueCountsAsAccepted) {
    ShellWorld w;
    // The key's presence decides, not its value, so even a 0 removes the panel.
    w.world.Service<PreferenceStore>().SetInt("AcceptedPrivacyPolicy", 0);
    EXPECT_TRUE(AddPanel(w.world).Node().IsDestroyed());
}

struct LinkCase {
    const char* name;
    const char* url;
    bool opens;
};

class PrivacyPolicyLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PrivacyPolicyLinkTest, OpensOnlyWebAddressesAndLeavesThePanelAsItIs) {
    const auto& [name, url, opens] = GetParam();
    ShellWorld w;
    auto browser = std::make_unique<HeadlessSystemBrowser>(w.world);
    // Keeps access to the browser after the world has taken ownership of it.
    HeadlessSystemBrowser& headless = *browser;
    w.world.SetService<SystemBrowser>(std::move(browser));
    PrivacyPolicyModal& panel = AddPanel(w.world, url);

    panel.OpenPrivacyPolicy();
    w.world.Step(0.02f);

    EXPECT_EQ(headless.Opened().size(), opens ? 1u : 0u);
    if (opens) {
        EXPECT_EQ(headless.Opened().front(), url);
    }
    EXPECT_NE(w.world.FindNode("PrivacyPolicy"), nullptr);
    // Reading the policy is not accepting it: the key stays absent, so the panel would come back
    // at the next start.
    EXPECT_FALSE(w.world.Service<PreferenceStore>().HasKey("AcceptedPrivacyPolicy"));
}

// The scheme is compared without regard to case, so HTTP in capitals opens. A space is enough to
// refuse an otherwise good https address, and an empty one opens nothing.
INSTANTIATE_TEST_SUITE_P(Addresses, PrivacyPolicyLinkTest,
                         ::testing::Values(LinkCase{"Https", "https://example.org/privacy", true},
                                           LinkCase{"HttpInCapitals", "HTTP://example.org/privacy", true},
                                           LinkCase{"Empty", "", false},
                                           LinkCase{"JavaScript", "javascript:alert(1)", false},
                                           LinkCase{"File", "file:///etc/passwd", false},
                                           LinkCase{"HttpsWithASpace", "https://example.org/a b", false}),
                         ByCaseName());

}  // namespace
}  // namespace tumbler::test
