#pragma once
// The kind of a displayed save value; the wire values are fixed.

namespace tumbler {

enum class eSaveDataValueType { Int = 0, Float = 1, String = 2 };

}  // namespace tumbler
