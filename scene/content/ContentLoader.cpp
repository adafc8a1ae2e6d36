#include "scene/content/ContentLoader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scene/content/JsonReader.h"
#include "shell/Replay.h"

#ifndef TUMBLER_CONTENT_DIR
#define TUMBLER_CONTENT_DIR "content"
#endif

namespace tumbler {

namespace {
constexpr float kBig = 1e6f;

void ReadThemes(const JsonReader& root, Content& out) {
    JsonReader list = root["themes"];
    std::size_t n = list.Size();
    if (n == 0) list.Fail("at least one theme");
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
    std::size_t n = list.Size();
    if (n == 0) list.Fail("at least one colour scheme");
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

ColorF ReadColorF(const JsonReader& r) { return r.Color().ToFloat(); }

void ReadParticles(const JsonReader& list, Tuning& t) {
    std::size_t n = list.Size();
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
    JsonReader url = root["privacyPolicyUrl"];
    t.privacyPolicyUrl = url.String();
    // The address is opened in the system browser: only web addresses belong here.
    if (t.privacyPolicyUrl.rfind("https://", 0) != 0 && t.privacyPolicyUrl.rfind("http://", 0) != 0) {
        url.Fail("an http:// or https:// address");
    }
    t.skipCountdownSeconds = root["skipCountdownSeconds"].Float(0, 60);
    ReadParticles(root["particles"], t);
}

std::string ReadWhole(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::optional<Content> ContentLoader::LoadTexts(const std::string& themesJson, const std::string& schemesJson,
                                                const std::string& tuningJson, ContentError& error) {
    Content content;
    // Whatever goes wrong is told with the file it went wrong in.
    const char* file = "themes.json";
    try {
        nlohmann::json themes = JsonReader::ParseFile(themesJson, file);
        ReadThemes(JsonReader(themes, file, ""), content);
        file = "schemes.json";
        nlohmann::json schemes = JsonReader::ParseFile(schemesJson, file);
        ReadSchemes(JsonReader(schemes, file, ""), content);
        file = "tuning.json";
        nlohmann::json tuning = JsonReader::ParseFile(tuningJson, file);
        ReadTuning(JsonReader(tuning, file, ""), content);
    } catch (const ContentFailure& f) {
        error = f.error;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = {file, "", e.what()};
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
        bool ok = false;
        texts[i] = ReadWhole(folder + "/" + names[i], ok);
        if (!ok) {
            error = {folder + "/" + names[i], "", "cannot be read (missing or not a file)"};
            return std::nullopt;
        }
    }
    auto content = LoadTexts(texts[0], texts[1], texts[2], error);
    if (!content) error.file = folder + "/" + error.file;
    return content;
}

std::string ContentLoader::DefaultFolder() {
    if (const char* env = std::getenv("TUMBLER_CONTENT"); env != nullptr && *env != '\0') return env;
    return TUMBLER_CONTENT_DIR;
}

}  // namespace tumbler
