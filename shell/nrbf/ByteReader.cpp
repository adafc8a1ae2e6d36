/*
 * Decodes the small building blocks of a binary stream, moving one position forward through a
 * string view. The string read is put together from Byte and Bytes, which advance on their own, so
 * it remembers its start and restores it when a later step fails. Strings come out as views into
 * the source, not copies.
 */
#include "shell/nrbf/ByteReader.h"

#include "shell/nrbf/Utf8.h"

namespace tumbler::nrbf {

bool ByteReader::Byte(std::uint8_t& out) {
    if (Remaining() < 1)
        return false;
    out = static_cast<std::uint8_t>(bytes_[position_++]);
    return true;
}

bool ByteReader::Int32(std::int32_t& out) {
    if (Remaining() < 4)
        return false;
    // Little-endian: the loop starts at the last byte, so 01 02 00 00 gives 0x201, which is 513.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(bytes_[position_ + static_cast<std::size_t>(i)]);
    }
    position_ += 4;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ByteReader::Bytes(std::size_t count, std::string_view& out) {
    if (Remaining() < count)
        return false;
    out = bytes_.substr(position_, count);
    position_ += count;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (Remaining() < count)
        return false;
    position_ += count;
    return true;
}

bool ByteReader::LengthPrefixedString(std::string_view& out) {
    const std::size_t start = position_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t b = 0;
        if (!Byte(b)) {
            position_ = start;
            return false;
        }
        // The fifth byte may carry only the top three bits of a 31-bit length.
        if (i == 4 && b > 0x07) {
            position_ = start;
            return false;
        }
        // Seven bits per byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0)
            break;
    }
    std::string_view text;
    if (!Bytes(length, text) || !IsValidUtf8(text)) {
        position_ = start;
        return false;
    }
    out = text;
    return true;
}

bool ByteReader::Utf8Char() {
    std::size_t n = Utf8SequenceLength(bytes_.substr(position_));
    if (n == 0)
        return false;
    position_ += n;
    return true;
}

}  // namespace tumbler::nrbf
