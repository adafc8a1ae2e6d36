/*
 * Turns raw bytes into a name fit to store, or refuses them with the reason in error. The cheap
 * checks on byte length and UTF-8 come before ICU normalises the text. The count, the character
 * rules and the check for end spaces then read the normalised form, because that is what is
 * returned. No state is kept between calls.
 */
#include "server/PlayerName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdio>

namespace tumbler::board {

namespace {

// Pads to four hex digits and grows past them: 0xE9 gives U+00E9, 0x1F600 gives U+1F600.
std::string CodePoint(UChar32 c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

bool ValidUtf8(std::string_view text) {
    // Measured only: ICU refuses ill-formed bytes (overlong forms, surrogates, a cut sequence).
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    // With no room to write, non-empty valid text ends in the overflow status, so that counts as
    // success. Empty text passes too, and the character count refuses it later.
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
           U_SUCCESS(status);
}

}  // namespace

std::optional<std::string> PlayerName::Normalise(std::string_view utf8, std::string& error) {
    // Far past any 16 characters: the normaliser never sees a large input.
    if (utf8.size() > 256) {
        error = "the name is longer than " + std::to_string(kMaxCharacters) + " characters";
        return std::nullopt;
    }
    if (!ValidUtf8(utf8)) {
        error = "the name is not valid UTF-8";
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        error = "the names cannot be checked (ICU's NFC data is missing)";
        return std::nullopt;
    }
    const icu::UnicodeString normalised = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))),
        status);
    if (U_FAILURE(status)) {
        error = "the name cannot be normalised";
        return std::nullopt;
    }
    // Counts code points, not bytes or UTF-16 units: e followed by U+0301 composes to U+00E9 and
    // counts as 1.
    const std::int32_t count = normalised.countChar32();
    if (count < 1 || count > kMaxCharacters) {
        error = "the name has " + std::to_string(count) + " characters (1 to " +
                std::to_string(kMaxCharacters) + " allowed)";
        return std::nullopt;
    }
    bool afterLetter = false;
    for (std::int32_t i = 0; i < normalised.length(); i = normalised.moveIndex32(i, 1)) {
        const UChar32 c = normalised.char32At(i);
        const std::uint32_t category = U_GET_GC_MASK(c);
        const bool letter = (category & U_GC_L_MASK) != 0;
        // afterLetter stays true across marks, so several may stack on one letter, but a mark at
        // the start or after a digit is refused.
        const bool mark = (category & U_GC_M_MASK) != 0 && afterLetter;
        const bool digit = (category & U_GC_ND_MASK) != 0;
        const bool punctuation = c == ' ' || c == '.' || c == '_' || c == '-';
        if (!letter && !mark && !digit && !punctuation) {
            error = "the name has a character that names may not hold (" + CodePoint(c) +
                    "; letters, digits, space, '.', '_' and '-' are allowed)";
            return std::nullopt;
        }
        afterLetter = letter || mark;
    }
    // The count was at least 1, so both indexes exist. Other kinds of space were already refused
    // in the loop.
    if (normalised.char32At(0) == ' ' || normalised.char32At(normalised.length() - 1) == ' ') {
        error = "the name starts or ends with a space";
        return std::nullopt;
    }
    std::string out;
    normalised.toUTF8String(out);
    return out;
}

}  // namespace tumbler::board
