#pragma once
// The console level of a line of the game's log. The log itself has no levels: its lines are the
// game's own narration ("Start New Game | Theme: 2", "EasySaveData: ..."), information, and the
// services' reports of something refused, missing or failed, each led by the service's name
// ("Storage: ...", "Renderer: ..."), warnings. The page shows the first with console.info and the
// second with console.warn; errors are the page's own (the game cannot run).

#include <array>
#include <string_view>

namespace tumbler {

enum class WebLogLevel : int { Info = 0, Warning = 1, Error = 2 };

inline WebLogLevel LevelOfLogLine(std::string_view line) {
    static constexpr std::array<std::string_view, 12> kReporters = {
        "Storage:",   "Audio:",           "AudioSource ",   "Renderer:",      "Web:",     "Notifications:",
        "Analytics:", "PreferenceStore:", "SystemBrowser:", "ScreenCapture:", "Physics:", "Clone:"};
    for (std::string_view prefix : kReporters) {
        if (line.substr(0, prefix.size()) == prefix)
            return WebLogLevel::Warning;
    }
    return WebLogLevel::Info;
}

}  // namespace tumbler
