#pragma once
// Decimal text to a binary floating-point number, correctly rounded (to nearest, ties to even), as
// strtod and strtof round. The web build's libc reads numbers through a 128-bit long double done in
// software; this reader needs none, so that code stays out of the download.

#include <string_view>

namespace tumbler {

// The whole text must be one decimal number: an optional sign, digits with an optional point (at
// least one digit on either side of it) and an optional exponent ("e" or "E", an optional sign,
// digits). No white space, hexadecimal, "inf" or "nan". A number too large for the type reads as an
// infinity of its sign, one too small as a zero of its sign; both still return true.
bool ParseDouble(std::string_view text, double& out);
bool ParseFloat(std::string_view text, float& out);

}  // namespace tumbler
