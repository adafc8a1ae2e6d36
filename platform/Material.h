#pragma once
// How a mesh or sprite is drawn: a colour and a shading kind. Shared between displays.

#include <cstdint>
#include <string>

#include "platform/Color.h"

namespace tumbler {

struct Material {
    enum class Shading : std::uint8_t {
        Unlit,        // colour (times vertex colours) as is
        Lit,          // soft directional light over the colour
        VertexColor,  // vertex colours times colour, with a gentle light so rings read as 3D
    };
    enum class Blend : std::uint8_t { Opaque, Alpha, Additive };

    std::string name;
    ColorF color = ColorF::White();
    Shading shading = Shading::Unlit;
    Blend blend = Blend::Opaque;
    bool depthWrite = true;
};

}  // namespace tumbler
