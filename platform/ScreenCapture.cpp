/*
 * Checks capture requests and queues them in order until TakePending hands over the whole batch.
 */
#include "platform/ScreenCapture.h"

#include "platform/World.h"

namespace tumbler {

ScreenCapture::ScreenCapture(World& world) : log_(world.Logger()) {}

bool ScreenCapture::Request(std::string_view fileName, int sizeMultiplier) {
    if (fileName.empty()) {
        log_.Write("ScreenCapture: a capture needs a file name");
        return false;
    }
    if (sizeMultiplier < 1) {
        log_.Write("ScreenCapture: size multiplier " + std::to_string(sizeMultiplier) + " for \"" +
                   std::string(fileName) + "\" is below 1");
        return false;
    }
    pending_.push_back({std::string(fileName), sizeMultiplier});
    return true;
}

std::vector<CaptureRequest> ScreenCapture::TakePending() {
    std::vector<CaptureRequest> taken;
    // Swapping with an empty vector empties pending_ without copying any request, so each is
    // handed out once and a second call gives an empty list.
    taken.swap(pending_);
    return taken;
}

}  // namespace tumbler
