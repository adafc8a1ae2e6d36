#include "scene/content/ContentLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/InstalledFiles.h"
#include "scene/content/JsonReader.h"
#include "shell/Replay.h"

// The installed content relative to the installed binaries' folder, from the install layout.
#ifndef TUMBLER_CONTENT_FROM_BINDIR
#define TUMBLER_CONTENT_FROM_BINDIR "../share/tumbler/content"
#endif

namespace tumbler {

namespace {
constexpr float kBig = 1e6f;

// Limits far above what a designer writes, so that a broken or hostile file is refused before it
// costs much memory or time: every theme builds a pool of slices at start-up (some 3.5 MB a theme as
// shipped), so the counts and the sizes of the pools are bounded together.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxThemes = 16;
constexpr std::size_t kMaxSchemes = 64;
constexpr std::size_t kMaxParticlePresets = 32;
constexpr std::size_t kMaxUrlLength = 2048;
// Segments times steps per segment, summed over every slice of every pool: the shipped content
// has 6,880; each step costs about 1.5 KB of meshes.
constexpr long long kMaxPoolSteps = 65536;

void ReadThemes(const JsonReader& root, Content& out) {
    JsonReader list = root["themes"];
    std::size_t n = list.Size(kMaxThemes, "themes");
    if (n == 0)
        list.Fail("at least one theme");
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader t = list.At(i);
        NamedTheme named;
        named.name = t["name"].String();
        SliceThemeDescription& d = named.theme;
        d.SegmentsCount = t["SegmentsCount"].Int(1, 64);
        d.SubSegmentsCount = t["SubSegmentsCount"].Int(1, 64);
        d.StraightSegment = t["StraightSegment"].Bool();
        d.OuterLine = t["OuterLine"].CurveValue();
        d.OuterMultiplication = t["OuterMultiplication"].Float(-kBig, kBig);
        d.InnerLine = t["InnerLine"].CurveValue();
        d.InnerMultiplication = t["InnerMultiplication"].Float(-kBig, kBig);
        out.themes.push_back(std::move(named));
    }
}

void ReadSchemes(const JsonReader& root, Content& out) {
    JsonReader list = root["schemes"];
    std::size_t n = list.Size(kMaxSchemes, "colour schemes");
    if (n == 0)
        list.Fail("at least one colour scheme");
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader s = list.At(i);
        NamedScheme named;
        named.name = s["name"].String();
        ColorScheme& c = named.scheme;
        // Palettes are indexed by the palette index of a vertex: exactly three entries.
        c.RegularColors = s["RegularColors"].Colors(3, 3);
        c.ObstacleColors = s["ObstacleColors"].Colors(3, 3);
        c.RegularGlowColors = s["RegularGlowColors"].Colors(3, 3);
        c.ObstacleGlowColors = s["ObstacleGlowColors"].Colors(3, 3);
        c.BackgroundColors = s["BackgroundColors"].Colors(2, 16);
        c.GradientColors = s.Has("GradientColors") ? s["GradientColors"].Colors(0, 16) : c.BackgroundColors;
        out.schemes.push_back(std::move(named));
    }
}

ColorF ReadColorF(const JsonReader& r) {
    return r.Color().ToFloat();
}

void ReadParticles(const JsonReader& list, Tuning& t) {
    std::size_t n = list.Size(kMaxParticlePresets, "particle presets");
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader p = list.At(i);
        ParticlePreset pp;
        pp.name = p["name"].String();
        pp.rateOverTime = p["rateOverTime"].Float(0, 10000);
        pp.rateOverDistance = p["rateOverDistance"].Float(0, 10000);
        pp.lifetimeMin = p["lifetime"].At(0).Float(0.01f, 60);
        pp.lifetimeMax = p["lifetime"].At(1).Float(pp.lifetimeMin, 60);
        pp.speedMin = p["speed"].At(0).Float(0, 1000);
        pp.speedMax = p["speed"].At(1).Float(pp.speedMin, 1000);
        pp.sizeMin = p["size"].At(0).Float(0, 100);
        pp.sizeMax = p["size"].At(1).Float(pp.sizeMin, 100);
        pp.endSizeFactor = p["endSizeFactor"].Float(0, 100);
        pp.shapeRadius = p["shapeRadius"].Float(0, 1000);
        pp.gravityModifier = p["gravityModifier"].Float(-100, 100);
        pp.worldSpace = p["worldSpace"].Bool();
        pp.maxParticles = p["maxParticles"].Int(1, 4096);
        pp.startColor = ReadColorF(p["startColor"]);
        pp.endColor = ReadColorF(p["endColor"]);
        if (p.Has("additive"))
            pp.additive = p["additive"].Bool();
        if (p.Has("coreSize"))
            pp.coreSize = p["coreSize"].Float(0, 1);
        if (p.Has("coreColor"))
            pp.coreColor = ReadColorF(p["coreColor"]);
        t.particles.push_back(std::move(pp));
    }
}

void ReadTuning(const JsonReader& root, Content& out) {
    Tuning& t = out.tuning;
    t.gameId = root["gameId"].String();
    t.saveDataVersion = root["saveDataVersion"].Int(0, 1000000);
    t.slicesPoolSize = root["slicesPoolSize"].Int(1, 1000);
    t.zoneLength = root["zoneLength"].Int(1, 100000);
    t.shadowDistance = root["shadowDistance"].Float(0.01f, 1000);
    t.fullShadowScale = root["fullShadowScale"].Float(0, 100);
    JsonReader cam = root["camera"];
    t.cameraRigPosition = cam["rigPosition"].Vector3();
    t.cameraTiltDegrees = cam["tiltDegrees"].Float(-89, 89);
    t.cameraFieldOfView = cam["fieldOfView"].Float(10, 150);
    t.ballColor = ReadColorF(root["ballColor"]);
    if (root.Has("ballRimColor"))
        t.ballRimColor = ReadColorF(root["ballRimColor"]);
    JsonReader url = root["privacyPolicyUrl"];
    t.privacyPolicyUrl = url.String(false, kMaxUrlLength);
    // The address is opened in the system browser: only web addresses belong here.
    if (t.privacyPolicyUrl.rfind("https://", 0) != 0 && t.privacyPolicyUrl.rfind("http://", 0) != 0) {
        url.Fail("an http:// or https:// address");
    }
    t.skipCountdownSeconds = root["skipCountdownSeconds"].Float(0, 60);
    ReadParticles(root["particles"], t);
}

// The pools are built from the themes and the tuning together, so the limit is checked on both.
void CheckPoolSize(const Content& content) {
    long long stepsPerSlice = 0;
    for (const NamedTheme& t : content.themes) {
        stepsPerSlice += static_cast<long long>(t.theme.SegmentsCount) * t.theme.SubSegmentsCount;
    }
    if (stepsPerSlice * content.tuning.slicesPoolSize <= kMaxPoolSteps)
        return;
    const long long most = std::max(1LL, kMaxPoolSteps / stepsPerSlice);
    throw ContentFailure{{"tuning.json", "slicesPoolSize",
                          "expected at most " + std::to_string(most) +
                              " slices for these themes (one slice of each theme has " +
                              std::to_string(stepsPerSlice) + " segment steps; all pools together may have " +
                              std::to_string(kMaxPoolSteps) + "), found " +
                              std::to_string(content.tuning.slicesPoolSize)}};
}

void CheckFileSize(std::size_t bytes, const char* file) {
    if (bytes <= kMaxFileBytes)
        return;
    throw ContentFailure{{file, "",
                          "larger than " + std::to_string(kMaxFileBytes) +
                              " bytes (the limit for a content file): " + std::to_string(bytes) + " bytes"}};
}

// A whole content file, refused before it is read when it is not a regular file or too large;
// false with the reason otherwise.
bool ReadContentFile(const std::string& path, std::string& out, std::string& problem) {
    // Non-blocking, so that a FIFO cannot hold the start-up; a regular file reads the same.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT || errno == ENOTDIR
                      ? std::string("cannot be read (missing or not a file)")
                      : std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        problem = "cannot be read (missing or not a file)";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        problem = "larger than " + std::to_string(kMaxFileBytes) +
                  " bytes (the limit for a content file): " + std::to_string(st.st_size) + " bytes";
        ok = false;
    }
    if (ok) {
        // At most the size seen: a file that changes while it is read gives a text the parser judges.
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = std::string("cannot be read (") + std::strerror(errno) + ")";
                ok = false;
            }
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    return ok;
}
}  // namespace

std::optional<Content> ContentLoader::LoadTexts(const std::string& themesJson, const std::string& schemesJson,
                                                const std::string& tuningJson, ContentError& error) {
    Content content;
    // Whatever goes wrong is told with the file it went wrong in.
    const char* file = "themes.json";
    try {
        CheckFileSize(themesJson.size(), file);
        JsonValue themes = JsonReader::ParseFile(themesJson, file);
        ReadThemes(JsonReader(themes, file, ""), content);
        file = "schemes.json";
        CheckFileSize(schemesJson.size(), file);
        JsonValue schemes = JsonReader::ParseFile(schemesJson, file);
        ReadSchemes(JsonReader(schemes, file, ""), content);
        file = "tuning.json";
        CheckFileSize(tuningJson.size(), file);
        JsonValue tuning = JsonReader::ParseFile(tuningJson, file);
        ReadTuning(JsonReader(tuning, file, ""), content);
        CheckPoolSize(content);
    } catch (const ContentFailure& f) {
        error = f.error;
        return std::nullopt;
    }
    // Each text with its length before it, so that bytes moved from one file to the next still
    // change the fingerprint.
    std::uint32_t h = kFnvOffset;
    for (const std::string* text : {&themesJson, &schemesJson, &tuningJson}) {
        h = Fnv1a32(std::to_string(text->size()) + ":", h);
        h = Fnv1a32(*text, h);
    }
    content.fingerprint = h;
    return content;
}

std::optional<Content> ContentLoader::LoadFolder(const std::string& folder, ContentError& error) {
    std::string texts[3];
    const char* names[3] = {"themes.json", "schemes.json", "tuning.json"};
    for (int i = 0; i < 3; ++i) {
        std::string problem;
        if (!ReadContentFile(folder + "/" + names[i], texts[i], problem)) {
            error = {folder + "/" + names[i], "", problem};
            return std::nullopt;
        }
    }
    auto content = LoadTexts(texts[0], texts[1], texts[2], error);
    if (!content)
        error.file = folder + "/" + error.file;
    return content;
}

std::string ContentLoader::DefaultFolder() {
    return FolderFor(std::getenv("TUMBLER_CONTENT"), ExecutableFolder());
}

std::string ContentLoader::FolderFor(const char* variable, const std::string& executableFolder) {
    if (variable != nullptr && *variable != '\0')
        return variable;
    if (executableFolder.empty())
        return "content";
    std::string found = FirstFolder(executableFolder, {TUMBLER_CONTENT_FROM_BINDIR, "content"});
    return found.empty() ? executableFolder + "/" + TUMBLER_CONTENT_FROM_BINDIR : found;
}

}  // namespace tumbler
