#pragma once
// The system's web browser, for addresses such as the privacy policy. Only http and https addresses
// are opened, and a host hands them to the browser directly, never through a shell; anything else is
// refused with a log line. This form has no browser and logs the address instead.

#include <string>
#include <string_view>

#include "platform/WorldService.h"

namespace tumbler {

class Log;

class SystemBrowser : public WorldService {
public:
    explicit SystemBrowser(World& world);

    // True when the address was handed on to the browser.
    bool OpenUrl(std::string_view url);

    // "http://" or "https://" (the scheme in any case) and a host, with no spaces or control
    // characters, which no address may hold unescaped.
    static bool IsWebAddress(std::string_view url);

protected:
    virtual void Launch(const std::string& url);

private:
    Log& log_;
};

}  // namespace tumbler
