#pragma once
// Loads the content folder (themes, colour schemes, tuning) and checks every value. A bad or missing
// value fails the load with a message naming the file, the field and what was expected.

#include <optional>
#include <string>

#include "scene/content/Content.h"
#include "scene/content/ContentError.h"

namespace tumbler {

class ContentLoader {
public:
    // The folder that holds themes.json, schemes.json and tuning.json.
    static std::optional<Content> LoadFolder(const std::string& folder, ContentError& error);
    // The same from texts already read (tests, the fuzzer, the web build's embedded copy).
    static std::optional<Content> LoadTexts(const std::string& themesJson, const std::string& schemesJson,
                                            const std::string& tuningJson, ContentError& error);
    // Where the game finds its content: FolderFor($TUMBLER_CONTENT, the executable's folder).
    static std::string DefaultFolder();
    // The first of: `variable` when set and not empty; the installed tree's folder relative to
    // executableFolder (bin/../share/tumbler/content); the build tree's, a link named content beside
    // the executable. With neither there, the installed tree's place, which a load then names in its
    // error ("content" in the current folder when there is no executable folder to start from).
    static std::string FolderFor(const char* variable, const std::string& executableFolder);
};

}  // namespace tumbler
