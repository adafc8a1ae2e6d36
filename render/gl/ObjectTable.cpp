/*
 * Keeps the rows in a float array on the CPU and copies them into an RGBA32F texture. Set writes
 * only the array, growing both when a row lies past the end; Upload then sends the rows in one
 * call, so a frame's Set calls have to come before it.
 */
#include "render/gl/ObjectTable.h"

#include <algorithm>

#include "render/FrameStats.h"
#include "render/gl/Gl.h"

namespace tumbler {

namespace {
constexpr int kWidth = ObjectTable::kObjectsPerRow * ObjectTable::kTexelsPerObject;
constexpr int kFloatsPerObject = ObjectTable::kTexelsPerObject * 4;
}  // namespace

ObjectTable::ObjectTable() {
    glGenTextures(1, &texture_);
    Grow(4);
}

ObjectTable::~ObjectTable() {
    glDeleteTextures(1, &texture_);
}

// The height doubles until it fits: 4 rows hold 1024 objects, and needing 5 gives 8. The new
// texture storage has no defined contents, but resize keeps the floats already set and Upload
// sends from the top, so rows set earlier in the frame survive.
void ObjectTable::Grow(int rows) {
    int height = std::max(textureRows_, 1);
    while (height < rows)
        height *= 2;
    textureRows_ = height;
    data_.resize(static_cast<std::size_t>(height) * kObjectsPerRow * kFloatsPerObject);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Float textures cannot be filtered in GLES 3.0; texelFetch needs none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, height, 0, GL_RGBA, GL_FLOAT, nullptr);
}

void ObjectTable::Set(int row, const Mat4& model, ColorF color) {
    int needRows = row / kObjectsPerRow + 1;
    if (needRows > textureRows_)
        Grow(needRows);
    // Object 300 starts at float 4800, which is texel 176 of texture row 1.
    float* out = data_.data() + static_cast<std::size_t>(row) * kFloatsPerObject;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            *out++ = model.At(r, c);
    }
    *out++ = color.r;
    *out++ = color.g;
    *out++ = color.b;
    *out = color.a;
    highest_ = std::max(highest_, row);
}

void ObjectTable::Upload(FrameStats& stats) {
    if (highest_ < 0)
        return;
    // Whole texture rows are sent: a highest object of 300 gives 2 rows, or 32768 bytes.
    int rows = highest_ / kObjectsPerRow + 1;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, rows, GL_RGBA, GL_FLOAT, data_.data());
    stats.uploadedBytes += static_cast<std::int64_t>(rows) * kWidth * 16;
}

void ObjectTable::Bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace tumbler
