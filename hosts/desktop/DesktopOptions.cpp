#include "hosts/desktop/DesktopOptions.h"

#include <charconv>
#include <cstdlib>

namespace tumbler {

namespace {

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h))
        return false;
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

bool ParseNonNegative(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out >= 0.0;
}

}  // namespace

DesktopOptions DesktopOptions::Parse(const std::vector<std::string>& args, std::vector<std::string>& rest,
                                     std::string& error) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool takesValue = a == "--size" || a == "--seconds" || a == "--fps" || a == "--screenshot";
        if (!takesValue) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return o;
        }
        const std::string& v = args[++i];
        if (a == "--size") {
            if (!ParseSize(v, o.width, o.height))
                error = "--size takes WIDTHxHEIGHT, such as 540x960, not '" + v + "'";
        } else if (a == "--seconds") {
            double s = 0.0;
            if (ParseNonNegative(v, s)) {
                o.seconds = s;
            } else {
                error = "--seconds takes a number of seconds, not '" + v + "'";
            }
        } else if (a == "--fps") {
            double f = 0.0;
            if (ParseNonNegative(v, f) && f >= 1.0 && f <= 10000.0) {
                o.fixedFrameRate = f;
            } else {
                error = "--fps takes a frame rate from 1 to 10000, not '" + v + "'";
            }
        } else if (v.empty()) {
            error = "--screenshot takes a file name, not an empty one";
        } else {
            o.screenshot = v;
        }
        if (!error.empty())
            return o;
    }
    return o;
}

}  // namespace tumbler
