#pragma once
// A system browser that opens nothing and keeps the addresses it was handed, in order.

#include <string>
#include <vector>

#include "platform/SystemBrowser.h"

namespace tumbler {

class HeadlessSystemBrowser : public SystemBrowser {
public:
    explicit HeadlessSystemBrowser(World& world) : SystemBrowser(world) {}

    const std::vector<std::string>& Opened() const { return opened_; }

protected:
    void Launch(const std::string& url) override { opened_.push_back(url); }

private:
    std::vector<std::string> opened_;
};

}  // namespace tumbler
