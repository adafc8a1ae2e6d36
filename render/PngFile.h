#pragma once
// PNG files of rendered pictures (RGBA, top row first), through stb_image_write.

#include <cstdint>
#include <string>
#include <vector>

namespace tumbler {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tumbler
