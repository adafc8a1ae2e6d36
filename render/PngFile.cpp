/*
 * Writes RGBA pixels to a PNG file, refusing empty sizes and buffers shorter than width * height *
 * 4 bytes before stb reads them.
 */
#include "render/PngFile.h"

#include <stb_image_write.h>

namespace tumbler {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace tumbler
