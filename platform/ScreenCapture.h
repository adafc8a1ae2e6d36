#pragma once
// Requests for a PNG of the next rendered frame, at a whole multiple of the screen's resolution.
// The renderer takes the pending requests after it has drawn a frame and writes the files; without
// a renderer (headless) the requests stay here, which is how tests see what was asked.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WorldService.h"

namespace tumbler {

class Log;

struct CaptureRequest {
    std::string fileName;  // as given: relative paths are relative to the working folder
    int sizeMultiplier = 1;
};

class ScreenCapture : public WorldService {
public:
    explicit ScreenCapture(World& world);

    // False, with a log line, for an empty file name or a multiplier below 1.
    bool Request(std::string_view fileName, int sizeMultiplier = 1);

    const std::vector<CaptureRequest>& Pending() const { return pending_; }
    // For the renderer: the requests so far, oldest first, leaving none pending.
    std::vector<CaptureRequest> TakePending();

private:
    Log& log_;
    std::vector<CaptureRequest> pending_;
};

}  // namespace tumbler
