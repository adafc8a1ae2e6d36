#pragma once
// The system browser of a page: a new tab opened with noopener, so the page it shows gets no handle
// on the game's page. The engine's service has already refused anything but http and https.

#include "platform/SystemBrowser.h"

namespace tumbler {

class WebBrowser : public SystemBrowser {
public:
    explicit WebBrowser(World& world) : SystemBrowser(world) {}

protected:
    void Launch(const std::string& url) override;
};

}  // namespace tumbler
