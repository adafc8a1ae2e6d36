// bake_atlas <font.ttf> <out.cpp>: bakes the game's glyphs (printable ASCII) from the font into a
// signed-distance atlas and writes it as a C++ source for render/BakedAtlas.h. A build step: the
// renderer compiles the result in, on the desktop and on the web alike.

#ifdef TUMBLER_STB_BODIES
// Built without Debian's libstb (the web build compiles this tool for the build machine itself).
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "render/BakedAtlas.h"
#include "render/GlyphBake.h"

namespace {

constexpr char32_t kFirst = 32;
constexpr char32_t kLast = 126;

// Nine significant digits bring a float back bit for bit. The # flag keeps the decimal point: 1
// becomes 1.00000000f, while 1f would not compile.
std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%#.9gf", static_cast<double>(v));
    return buf;
}

// Writes to a neighbouring .new file and renames it only once everything is on its way to disk, so
// a failed run leaves no half-written source under the real name.
bool Write(const std::string& path, const tumbler::GlyphBake& bake) {
    std::vector<unsigned char> residuals(bake.pixels.size());
    tumbler::PredictResiduals(bake.pixels.data(), bake.width, bake.height, residuals.data());
    std::string tmp = path + ".new";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::fprintf(f,
                 "// Written by tools/bake_atlas from the game's font; a build output, not to be edited.\n");
    std::fprintf(f, "#include \"render/BakedAtlas.h\"\n\nnamespace tumbler {\n\nnamespace {\n\n");
    std::fprintf(f, "const unsigned char kResiduals[] = {\n");
    // Each residual is XORed with kResidualBias, so whoever decodes the array has to apply the
    // same XOR first. A line break follows every 32nd value.
    for (std::size_t i = 0; i < residuals.size(); ++i)
        std::fprintf(f, "%u,%s", static_cast<unsigned>(residuals[i] ^ tumbler::kResidualBias),
                     i % 32 == 31 ? "\n" : "");
    std::fprintf(f, "};\n\nconst GlyphAtlas::Glyph kGlyphs[] = {\n");
    // The rows are initialised by position, so their order must follow the fields of
    // GlyphAtlas::Glyph; swapping two floats would still compile.
    for (const tumbler::GlyphAtlas::Glyph& g : bake.glyphs) {
        std::fprintf(f, "    {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s},\n", Float(g.u0).c_str(),
                     Float(g.v0).c_str(), Float(g.u1).c_str(), Float(g.v1).c_str(), Float(g.left).c_str(),
                     Float(g.top).c_str(), Float(g.right).c_str(), Float(g.bottom).c_str(),
                     Float(g.advance).c_str(), g.visible ? "true" : "false");
    }
    std::fprintf(f, "};\n\nconst GlyphBake::Kern kKerning[] = {\n");
    for (const tumbler::GlyphBake::Kern& k : bake.kerning)
        std::fprintf(f, "    {%u, %u, %s},\n", static_cast<unsigned>(k.a), static_cast<unsigned>(k.b),
                     Float(k.ems).c_str());
    // C++ allows no array of size zero, so a font without kerning gets one dummy row. The count
    // written below stays 0, which keeps that row from being counted as a pair.
    if (bake.kerning.empty())
        std::fprintf(f, "    {0, 0, 0.0f},\n");
    std::fprintf(f, "};\n\n}  // namespace\n\nconst BakedAtlas& CompiledAtlas() {\n");
    std::fprintf(f,
                 "    static const BakedAtlas atlas{%d, %d, kResiduals, %u, %zu, kGlyphs, %zu, kKerning, %s, "
                 "%s, %s};\n",
                 bake.width, bake.height, static_cast<unsigned>(bake.first), bake.glyphs.size(),
                 bake.kerning.size(), Float(bake.ascent).c_str(), Float(bake.descent).c_str(),
                 Float(bake.lineHeight).c_str());
    std::fprintf(f, "    return atlas;\n}\n\n}  // namespace tumbler\n");
    // Output is buffered, so a full disk may show only here. fclose stands left of the && so that
    // the file is closed even after an earlier error.
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Exits with 2 for wrong arguments and 1 when baking or writing fails, so a build that checks the
// exit code stops there.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_atlas <font.ttf> <out.cpp>\n");
        return 2;
    }
    tumbler::GlyphBake bake;
    std::string error;
    if (!tumbler::BakeGlyphs(argv[1], kFirst, kLast, bake, error)) {
        std::fprintf(stderr, "bake_atlas: %s\n", error.c_str());
        return 1;
    }
    if (!Write(argv[2], bake)) {
        std::fprintf(stderr, "bake_atlas: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("bake_atlas: %zu glyphs in %dx%d, %zu kerning pairs\n", bake.glyphs.size(), bake.width,
                bake.height, bake.kerning.size());
    return 0;
}
