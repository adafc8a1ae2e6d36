#pragma once
// A bounded cursor over the bytes of a stream. Every read checks the bytes left first and fails
// instead of reading past the end; a failed read leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tumbler::nrbf {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }

    bool Byte(std::uint8_t& out);
    bool Int32(std::int32_t& out);
    bool Bytes(std::size_t count, std::string_view& out);
    bool Skip(std::size_t count);
    // A LengthPrefixedString: a 7-bit variable-length byte count of at most five bytes and below
    // 2^31, then that many bytes of well-formed UTF-8.
    bool LengthPrefixedString(std::string_view& out);
    // One Char primitive: a single UTF-8 encoded character.
    bool Utf8Char();

private:
    std::string_view bytes_;
    std::size_t position_;
};

}  // namespace tumbler::nrbf
