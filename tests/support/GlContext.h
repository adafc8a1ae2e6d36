#pragma once
// The GL ES 3 context of the tests that draw, read pixels back or upload a texture: a hidden window of
// SDL's offscreen driver, drawn by Mesa, which needs no display. The drivers that need no sound card
// or session bus come with it, for the tests of the desktop host itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "hosts/desktop/SdlGlContext.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace tumbler::test {

// SDL's offscreen driver renders through Mesa without a display; OpenAL's null driver is a silent
// device; a bus address that leads nowhere keeps notifications in the log.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tumbler-test-bus", 1);
}

inline std::unique_ptr<SdlGlContext> OpenTestContext(Log& log, std::string& error) {
    UseHeadlessDrivers();
    SdlGlContext::Settings s;
    s.width = 64;
    s.height = 64;
    s.vsync = false;
    s.samples = 0;
    return SdlGlContext::Open(s, error, log);
}

// A world with its log kept off stderr and a current GL context. A fixture that adds its own set-up
// calls GlTest::SetUp() first and stops when it failed; members it adds (a renderer, an atlas) are
// gone before the context is.
class GlTest : public ::testing::Test {
protected:
    explicit GlTest(std::uint64_t seed = 1) : world_(seed) {}

    void SetUp() override {
        world_.Logger().SetEchoToStderr(false);
        std::string error;
        context_ = OpenTestContext(world_.Logger(), error);
        ASSERT_NE(context_, nullptr) << error;
    }

    World world_;
    std::unique_ptr<SdlGlContext> context_;
};

}  // namespace tumbler::test
