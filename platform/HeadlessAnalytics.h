#pragma once
// Analytics kept on the device: every custom event becomes one JSON line appended to
// "analytics.jsonl" in the data folder, with the local time it was sent, e.g.
//   {"event":"GameOver","time":"2024-05-01T18:30:00","parameters":{"HasUsedRevive":false,"Points":12}}
// Parameters are written in name order. Nothing is sent anywhere.
//
// The log is only ever appended to, one write per event, and never read back (but for its last
// byte, so that a line a crash cut short stays apart): an event costs its line whatever the log's
// size. Past kRotateBytes the log becomes "analytics.jsonl.1" (replacing the
// one before) and a new one starts, so the two together stay under twice that. A link or anything
// but a regular file at the log's name is refused, never followed, written or waited on. Where the
// storage defers writes to its host's sync (the page), the lines wait for it and are appended then.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Analytics.h"

namespace tumbler {

class HeadlessAnalytics : public Analytics {
public:
    explicit HeadlessAnalytics(World& world) : Analytics(world), world_(world) {}
    ~HeadlessAnalytics() override;

    void Initialise() override { ++initialiseCount_; }
    // An event without a name, or one that cannot be stored, is dropped with a log line.
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override;

    int InitialiseCount() const { return initialiseCount_; }
    int EventCount() const { return eventCount_; }

    // The line for an event, without its line break.
    static std::string EventLine(std::string_view name, std::string_view time,
                                 const AnalyticsParameters& parameters);

    static constexpr std::string_view kFileName = "analytics.jsonl";
    static constexpr std::string_view kOldFileName = "analytics.jsonl.1";
    static constexpr long long kRotateBytes = 1 << 20;

    // Lines that wait for a host's sync at most (the oldest go first): far more than a sync's wait.
    static constexpr std::size_t kMaxDeferredLines = 256;

private:
    bool Append(const std::string& line);
    void AppendDeferred();

    World& world_;
    int initialiseCount_ = 0;
    int eventCount_ = 0;
    std::vector<std::string> deferred_;
};

}  // namespace tumbler
