#pragma once
// A player's name on a board: 1 to 16 characters (code points after NFC normalisation) of letters
// of any script (with the combining marks that some scripts write letters with), digits, space,
// '.', '_' and '-', with no space at either end. Normalised first, so that the same name typed on
// two devices is stored once.

#include <optional>
#include <string>
#include <string_view>

namespace tumbler::board {

class PlayerName {
public:
    static constexpr int kMaxCharacters = 16;
    // The normalised name, or none with the reason.
    static std::optional<std::string> Normalise(std::string_view utf8, std::string& error);
};

}  // namespace tumbler::board
