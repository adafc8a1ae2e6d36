#include "platform/PreferenceStore.h"

#include <charconv>
#include <functional>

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
        if (i + 2 >= s.size())
            return false;
        int v = 0;
        auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + i + 3)
            return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}
}  // namespace

PreferenceStore::PreferenceStore(World& world) : storage_(world.Service<Storage>()), log_(world.Logger()) {
    Load();
    world.AddEndOfFrameHook([this] {
        if (dirty_)
            Save();
    });
}

PreferenceStore::~PreferenceStore() {
    Save();
    storage_.Forget(this);
}

void PreferenceStore::Load() {
    values_.clear();
    changes_.clear();
    cleared_ = false;
    dirty_ = false;
    if (storage_.DataFolder().empty())
        return;
    const std::string path = storage_.PathOf(kFileName);
    std::string text;
    const Storage::ReadResult read = storage_.Read(path, kMaxFileBytes, text);
    if (read.status == Storage::ReadResult::Status::Missing)
        return;
    // The store loads when it is made and again when a host has set the folder: the same file is
    // reported once.
    const bool reported = reported_ == path + '\n' + (read.Ok() ? text : read.why);
    reported_ = path + '\n' + (read.Ok() ? text : read.why);
    if (!read.Ok()) {
        storage_.Protect(path, std::string(kFileName) + " cannot be read");
        if (reported)
            return;
        // What cannot be read may still hold the player's choices: it is kept as it is.
        log_.Write("PreferenceStore: \"" + path + "\" cannot be read: " + read.why +
                   "; playing with default preferences, and the file is not written over");
        return;
    }
    values_ = Parse(text, [&](int line, const std::string& why) {
        if (!reported) {
            log_.Write("PreferenceStore: \"" + path + "\" line " + std::to_string(line) + ": " + why +
                       "; the line is skipped");
        }
    });
}

// Every line that reads is kept; the others are reported one by one and left out.
std::map<std::string, int, std::less<>> PreferenceStore::Parse(
    std::string_view text, const std::function<void(int, const std::string&)>& bad) {
    std::map<std::string, int, std::less<>> read;
    std::size_t pos = 0;
    int lineNo = 0;
    if (text.empty())
        bad(1, "empty file");
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            if (line != kHeader)
                bad(1, "expected the header \"" + std::string(kHeader) + "\"");
            // A file without its header may still be ours, its first line damaged: read on.
            if (line == kHeader || line.find('\t') == std::string_view::npos)
                continue;
        }
        if (line.empty())
            continue;
        std::size_t tab = line.find('\t');
        int value = 0;
        std::string key;
        if (tab == std::string_view::npos) {
            bad(lineNo, "expected a number, a tab and a key");
            continue;
        }
        auto r = std::from_chars(line.data(), line.data() + tab, value);
        if (r.ec != std::errc() || r.ptr != line.data() + tab) {
            bad(lineNo, "expected a 32-bit integer");
            continue;
        }
        if (!Unescape(line.substr(tab + 1), key)) {
            bad(lineNo, "bad escape in key");
            continue;
        }
        read[key] = value;
    }
    return read;
}

void PreferenceStore::KeepMaximum(std::string_view key) {
    maximumKeys_.emplace(key);
}

void PreferenceStore::Save() {
    dirty_ = false;
    if (!HasUnsavedChanges() || storage_.DataFolder().empty())
        return;
    // On the page the write waits for the host's sync, which runs it with the folder fresh.
    if (storage_.DeferWrite(this, [this] { Save(); }))
        return;
    const std::string path = storage_.PathOf(kFileName);
    storage_.Forget(this);  // this call is the retry
    // Read, merged and written under one hold of the folder's lock: no other copy's write lands in
    // between, and what it stored before is kept but for this copy's own changes.
    const Storage::Hold hold(storage_);
    std::map<std::string, int, std::less<>> merged;
    std::string text;
    if (!cleared_ && storage_.Read(path, kMaxFileBytes, text).Ok())
        merged = Parse(text, [](int, const std::string&) {});
    // A key kept at its maximum takes the larger of the file's value and this copy's.
    for (const std::string& key : maximumKeys_) {
        auto mine = values_.find(key);
        auto disk = merged.find(key);
        if (mine != values_.end() && disk != merged.end() && disk->second > mine->second)
            changes_[key] = disk->second;
    }
    for (const auto& [key, value] : changes_) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    text = kHeader;
    text += '\n';
    for (const auto& [key, value] : merged) {
        text += std::to_string(value);
        text += '\t';
        text += Escape(key);
        text += '\n';
    }
    if (!storage_.WriteFileAtomic(path, text)) {
        // Logged once by the storage; the changes stay marked and go with the next write that works
        // (of any file) or at the end, rather than being tried again every frame.
        storage_.RetryLater(this, [this] { Save(); });
        return;
    }
    values_ = std::move(merged);
    changes_.clear();
    cleared_ = false;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value)
        return;
    values_[std::string(key)] = value;
    changes_[std::string(key)] = value;
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    changes_[it->first] = std::nullopt;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty())
        return;
    values_.clear();
    changes_.clear();
    cleared_ = true;
    dirty_ = true;
}

}  // namespace tumbler
