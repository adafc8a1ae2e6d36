#pragma once
// The system browser through SDL's URL opener, which hands the address to the desktop's handler
// directly, with no shell in between. The base class has already refused anything but http and
// https addresses by the time Launch runs.

#include "platform/SystemBrowser.h"

namespace tumbler {

class Log;

class SdlBrowser : public SystemBrowser {
public:
    explicit SdlBrowser(World& world);

protected:
    void Launch(const std::string& url) override;

private:
    Log& log_;
};

}  // namespace tumbler
