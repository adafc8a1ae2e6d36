#include "platform/PreferenceStore.h"

#include <charconv>

#include "platform/Storage.h"
#include "platform/World.h"

namespace tumbler {

namespace {
constexpr std::string_view kHeader = "tumbler-preferences 1";

// Keys are percent-escaped so that any text, tabs and line breaks included, survives a line format.
std::string Escape(std::string_view key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        int v = 0;
        auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}
}  // namespace

PreferenceStore::PreferenceStore(World& world)
    : storage_(world.Service<Storage>()), log_(world.Logger()) {
    Load();
    world.AddEndOfFrameHook([this] { Save(); });
}

PreferenceStore::~PreferenceStore() { Save(); }

void PreferenceStore::Load() {
    values_.clear();
    dirty_ = false;
    if (storage_.DataFolder().empty()) return;
    const std::string path = storage_.PathOf(kFileName);
    std::string text;
    if (!storage_.ReadFile(path, text)) return;
    std::map<std::string, int, std::less<>> read;
    std::size_t pos = 0;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        log_.Write("PreferenceStore: \"" + path + "\" line " + std::to_string(lineNo) + ": " + why +
                   "; starting with empty preferences");
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            if (line != kHeader) return bad("expected the header \"" + std::string(kHeader) + "\"");
            continue;
        }
        if (line.empty()) continue;
        std::size_t tab = line.find('\t');
        int value = 0;
        std::string key;
        if (tab == std::string_view::npos) return bad("expected a number, a tab and a key");
        auto r = std::from_chars(line.data(), line.data() + tab, value);
        if (r.ec != std::errc() || r.ptr != line.data() + tab) return bad("expected a 32-bit integer");
        if (!Unescape(line.substr(tab + 1), key)) return bad("bad escape in key");
        read[key] = value;
    }
    if (lineNo == 0) return bad("empty file");
    values_ = std::move(read);
}

void PreferenceStore::Save() {
    if (!dirty_ || storage_.DataFolder().empty()) return;
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values_) {
        text += std::to_string(value);
        text += '\t';
        text += Escape(key);
        text += '\n';
    }
    // A failed write is logged once by the storage; the values stay in memory and the next change
    // tries again, rather than retrying (and logging) every frame.
    storage_.WriteFileAtomic(storage_.PathOf(kFileName), text);
    dirty_ = false;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

}  // namespace tumbler
