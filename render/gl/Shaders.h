#pragma once
// GLSL ES 3.00 sources of the renderer. Kept to what WebGL2 accepts: no extensions, explicit
// precision, texelFetch on a float texture for the object table.

#include <string_view>

namespace tumbler::shaders {

// Meshes: each vertex finds its object's matrix and colour in the object table by its slot number.
// One source, three shading kinds chosen by a define, SHADING, set to one of SHADING_UNLIT,
// SHADING_LIT and SHADING_VERTEX_COLOR (the values of Material::Shading). Unlit and vertex colour
// light and fog per vertex (their faces are flat, so nothing is lost and a software rasteriser is
// spared the work per pixel); the lit kind, for the ball, works per pixel.
inline constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in float a_object;
uniform mat4 u_viewProj;
uniform highp sampler2D u_objects;
uniform vec3 u_lightDir;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec2 u_fogRange;
uniform float u_farDepth;
out vec4 v_color;
#if SHADING == SHADING_LIT
out float v_fog;
out vec3 v_normal;
out vec3 v_world;
#endif
void main() {
    int id = int(a_object + 0.5);
    ivec2 base = ivec2((id & 255) * 4, id >> 8);
    vec4 r0 = texelFetch(u_objects, base, 0);
    vec4 r1 = texelFetch(u_objects, base + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(u_objects, base + ivec2(2, 0), 0);
    vec4 tint = texelFetch(u_objects, base + ivec2(3, 0), 0);
    vec4 p = vec4(a_position, 1.0);
    vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    // The cofactor matrix carries normals correctly under non-uniform scale (the squashed ball);
    // its length does not matter, they are normalised where used.
    vec3 c0 = vec3(r0.x, r1.x, r2.x);
    vec3 c1 = vec3(r0.y, r1.y, r2.y);
    vec3 c2 = vec3(r0.z, r1.z, r2.z);
    vec3 normal = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * a_normal;
    vec4 color = a_color * tint;
#if SHADING == SHADING_VERTEX_COLOR
    float len = length(normal);
    if (len > 1e-6) {
        // Half-Lambert: walls turned away still read as colour, not as black.
        float d = dot(normal / len, u_lightDir);
        color.rgb *= mix(0.74, 1.08, d * 0.5 + 0.5);
    }
#endif
#if SHADING == SHADING_LIT
    v_normal = normal;
    v_world = world;
#endif
    // Far geometry melts into the backdrop, which gives the tower depth below the ball.
    float range = max(u_fogRange.y - u_fogRange.x, 1e-3);
    float fog = clamp((distance(world, u_cameraPos) - u_fogRange.x) / range, 0.0, 1.0) * u_fogColor.a;
#if SHADING == SHADING_LIT
    v_color = color;
    v_fog = fog;
#else
    // One interpolated value per pixel: the cheapest a software rasteriser can shade.
    v_color = vec4(mix(color.rgb, u_fogColor.rgb, fog), color.a);
#endif
    gl_Position = u_viewProj * vec4(world, 1.0);
    // The backdrop sits on the far plane whatever its distance, so it is behind everything and never
    // clipped away by a near far plane.
    gl_Position.z = mix(gl_Position.z, gl_Position.w, u_farDepth);
}
)";

inline constexpr std::string_view kMeshFragment = R"(
in vec4 v_color;
#if SHADING == SHADING_LIT
in float v_fog;
in vec3 v_normal;
in vec3 v_world;
uniform vec3 u_lightDir;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
#endif
out vec4 o_color;
void main() {
    vec4 c = v_color;
#if SHADING == SHADING_LIT
    float len = length(v_normal);
    if (len > 1e-6) {
        vec3 n = v_normal / len;
        vec3 v = normalize(u_cameraPos - v_world);
        vec3 h = normalize(u_lightDir + v);
        // A glossy toy ball: soft wrap-around light, a clear highlight and a pale rim against the
        // backdrop.
        float wrap = dot(n, u_lightDir) * 0.5 + 0.5;
        float highlight = pow(max(dot(n, h), 0.0), 28.0);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 2.5);
        c.rgb = c.rgb * mix(0.5, 1.12, wrap * wrap) + vec3(highlight * 0.7 + rim * 0.22);
    }
    c.rgb = mix(c.rgb, u_fogColor.rgb, v_fog);
#endif
    o_color = c;
}
)";

// Quads: sprites, particles, user-interface images and glyphs. Mode 0 samples the image, mode 1 reads
// a signed distance from the glyph atlas, mode 2 is the same distance blurred for a text shadow, mode
// 3 the glyph grown by a crisp rim, the outline that keeps a light label legible on a light backdrop.
inline constexpr std::string_view kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
flat out int v_unit;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    // The mode in the low two bits, the image's sampler (or layer) above them.
    int bits = int(a_mode + 0.5);
    v_mode = bits & 3;
    v_unit = bits >> 2;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// GLYPHS 0 builds the image-only form, for the world's sprites and particles: a software rasteriser
// pays for every branch it compiles in, so its images are layers of one array texture (the sampler
// field holds the layer) and a pixel takes one sample.
inline constexpr std::string_view kQuadFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
flat in int v_unit;
#if GLYPHS
uniform sampler2D u_image0;
uniform sampler2D u_image1;
uniform sampler2D u_image2;
uniform sampler2D u_image3;
uniform sampler2D u_glyphs;
#else
uniform mediump sampler2DArray u_layers;
#endif
out vec4 o_color;
#if GLYPHS
// One of four images, so that quads of several textures share a draw call. The sampler is the same
// for a whole quad, so the four pixels that a texture read takes its level of detail from agree.
vec4 Image(vec2 uv) {
    if (v_unit == 0) return texture(u_image0, uv);
    if (v_unit == 1) return texture(u_image1, uv);
    if (v_unit == 2) return texture(u_image2, uv);
    return texture(u_image3, uv);
}
#endif
void main() {
#if GLYPHS
    if (v_mode == 0) {
        o_color = Image(v_uv) * v_color;
    } else {
        float d = texture(u_glyphs, v_uv).r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        float a = v_mode == 1   ? smoothstep(0.5 - w, 0.5 + w, d)
                  : v_mode == 3 ? smoothstep(0.34 - w, 0.34 + w, d)
                                : smoothstep(0.18, 0.5, d);
        o_color = vec4(v_color.rgb, v_color.a * a);
    }
#else
    o_color = texture(u_layers, vec3(v_uv, float(v_unit))) * v_color;
#endif
    if (o_color.a <= 0.002) discard;
}
)";

// The scene's picture laid over the frame, its silhouettes smoothed: a fast approximate antialiasing
// pass. The luminance of four diagonal neighbours gives the edge's direction; two and then four
// samples along it blend across the step, and the wider blend is kept unless it leaves the range of
// the neighbourhood (a thin feature it would smear). A full-screen triangle from the vertex number.
inline constexpr std::string_view kPostVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// u_taps is always 4: a count the compiler cannot see is what keeps the loop a loop (see below).
inline constexpr std::string_view kPostFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
uniform int u_taps;
out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The neighbourhood read unfiltered, texel by texel: the cheapest fetch there is, and most pixels
    // need no more.
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_scene, 0) - 1;
    vec3 m = texelFetch(u_scene, p, 0).rgb;
    float nw = Luma(texelFetch(u_scene, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float ne = Luma(texelFetch(u_scene, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float sw = Luma(texelFetch(u_scene, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float se = Luma(texelFetch(u_scene, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb);
    float lm = Luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    bool edge = hi - lo >= max(0.0312, hi * 0.125);
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
    // The blend's samples, the two inner ones (at -1/6 and +1/6 of the direction) and then the two
    // outer ones (at -1/2 and +1/2). A software rasteriser runs both sides of a branch for every pixel
    // it shades together, but it leaves a loop as soon as none of them is still in it: a group of
    // flat pixels pays for one sample, not for four.
    vec3 inner = vec3(0.0), outer = vec3(0.0);
    for (int i = 0; i < u_taps; ++i) {
        if (!edge)
            break;
        float k = (float(i & 1) * 2.0 - 1.0) * (i < 2 ? 1.0 / 6.0 : 0.5);
        vec3 c = textureLod(u_scene, v_uv + dir * k, 0.0).rgb;
        if (i < 2)
            inner += c;
        else
            outer += c;
    }
    vec3 a = 0.5 * inner;
    vec3 b = 0.25 * (inner + outer);
    float lb = Luma(b);
    o_color = vec4(!edge ? m : lb < lo || lb > hi ? a : b, 1.0);
}
)";

}  // namespace tumbler::shaders
