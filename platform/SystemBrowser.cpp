/*
 * Passes web addresses on to a virtual Launch after a check of their form. OpenUrl runs
 * IsWebAddress first, so Launch gets only addresses that passed, and a refused one is logged
 * through Printable.
 */
#include "platform/SystemBrowser.h"

#include "platform/World.h"

namespace tumbler {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Control characters shown as \xNN, so a refused address cannot break or forge log lines.
std::string Printable(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The high and low four bits give one digit each: a newline, 0x0A, becomes \x0A.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

SystemBrowser::SystemBrowser(World& world) : log_(world.Logger()) {}

bool SystemBrowser::IsWebAddress(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size())
        return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#')
        return false;  // no host
    // The cast to unsigned char keeps bytes of 0x80 and up, as in UTF-8 text, from turning
    // negative and failing the test for control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool SystemBrowser::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        log_.Write("SystemBrowser: refused to open \"" + Printable(url) +
                   "\": only http and https addresses are opened");
        return false;
    }
    Launch(std::string(url));
    return true;
}

void SystemBrowser::Launch(const std::string& url) {
    log_.Write("SystemBrowser: no browser on this device to open \"" + url + "\"");
}

}  // namespace tumbler
