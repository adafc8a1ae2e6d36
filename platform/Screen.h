#pragma once
// The screen the world is shown on, in pixels, as the host reports it. Headless: a 1080 x 1920 phone.

#include "platform/WorldService.h"

namespace tumbler {

struct SafeArea {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // insets in pixels
};

class Screen : public WorldService {
public:
    explicit Screen(World&) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Dpi() const { return dpi_; }
    const SafeArea& Insets() const { return safe_; }
    void Set(int width, int height, float dpi = 96.0f) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        dpi_ = dpi;
    }
    void SetInsets(SafeArea insets) { safe_ = insets; }

private:
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 96.0f;
    SafeArea safe_{};
};

}  // namespace tumbler
