#pragma once
// The input controllers the shell can name; the wire values are fixed.

namespace tumbler {

enum class eControllerId { None = 0, TouchScreen = 1, LeftInput = 2, RightInput = 3 };

}  // namespace tumbler
