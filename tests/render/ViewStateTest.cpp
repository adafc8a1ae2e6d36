/*
 * Checks that ViewState recovers the camera from its matrices and culls spheres against its view,
 * using one fixed camera, and that NextCodepoint steps correctly through UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "platform/Mat4.h"
#include "platform/Quat.h"
#include "render/GlyphAtlas.h"
#include "render/ViewState.h"

namespace tumbler {
namespace {

ViewState LookingAlongZ() {
    ViewState v;
    Mat4 cameraToWorld = Mat4::TRS({0.0f, 0.0f, -10.0f}, Quat::Identity(), Vec3::One());
    // SetCamera takes the world-to-view matrix, so the camera's placement is inverted first.
    v.SetCamera(cameraToWorld.InverseAffine(), Mat4::Perspective(60.0f, 1.0f, 0.3f, 100.0f));
    return v;
}

TEST(ViewStateTest, TheCamerasPlaceAndAxesComeFromTheViewMatrix) {
    ViewState v = LookingAlongZ();
    EXPECT_NEAR(v.cameraPosition.z, -10.0f, 1e-5f);
    EXPECT_NEAR(v.cameraForward.z, 1.0f, 1e-5f);
    EXPECT_NEAR(v.cameraUp.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v.cameraRight.x, 1.0f, 1e-5f);
}

TEST(ViewStateTest, SpheresInFrontAreVisibleAndOnesBehindOrBeyondAreNot) {
    ViewState v = LookingAlongZ();
    EXPECT_TRUE(v.SphereVisible({0.0f, 0.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(v.SphereVisible({0.0f, 0.0f, -20.0f}, 1.0f));  // behind the camera
    EXPECT_FALSE(v.SphereVisible({0.0f, 0.0f, 200.0f}, 1.0f));  // past the far plane
    EXPECT_FALSE(v.SphereVisible({40.0f, 0.0f, 0.0f}, 1.0f));   // far off to the side
    // At 60 degrees the side plane leans 30 degrees from the axis. The centre, 40 across and 10
    // ahead, lies 40 * cos 30 - 10 * sin 30 = 29.6 outside it: too far for radius 1, within reach
    // of radius 40.
    EXPECT_TRUE(v.SphereVisible({40.0f, 0.0f, 0.0f}, 40.0f));   // but a big one reaches in
}

TEST(GlyphAtlasTest, Utf8IsDecodedAndMalformedBytesBecomeTheReplacementCharacter) {
    // Sequences of one, two and three bytes, then 0xFF, which no UTF-8 text contains.
    std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xFF";
    std::size_t i = 0;
    EXPECT_EQ(NextCodepoint(text, i), U'a');
    EXPECT_EQ(NextCodepoint(text, i), U'\u00E9');
    EXPECT_EQ(NextCodepoint(text, i), U'\u20AC');
    EXPECT_EQ(NextCodepoint(text, i), U'\uFFFD');
    EXPECT_EQ(i, text.size());
    // The lead byte 0xE2 announces three bytes but two are there, so decoding must stop at the end
    // of the view.
    std::string_view cut = "\xE2\x82";
    i = 0;
    EXPECT_EQ(NextCodepoint(cut, i), U'\uFFFD');
}

}  // namespace
}  // namespace tumbler
