#pragma once
// A UI text drawn in its element's rectangle. The text may carry size and colour tags (see RichText);
// it is split into runs when it changes, never per frame, so setting the same text again costs a
// comparison. Sizes are in layout units of the element; the canvas scales them to pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiHitTarget.h"

namespace tumbler {

enum class TextAlignment : std::uint8_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

class TextLabel : public UiHitTarget {
public:
    TUMBLER_CLONABLE(TextLabel)

    float fontSize = 36.0f;
    ColorF color = ColorF::White();
    TextAlignment alignment = TextAlignment::Center;
    bool wordWrap = false;  // break lines at spaces to fit the rectangle's width

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

    // The text as shown, without its tags, and its runs.
    const std::string& DisplayText() const { return rich_.Plain(); }
    const std::vector<TextRun>& Runs() const { return rich_.Runs(); }
    std::string_view RunText(const TextRun& run) const { return rich_.RunText(run); }
    float RunSize(const TextRun& run) const { return run.size.value_or(fontSize); }
    // A tagged colour keeps its own hue but fades with the label, so fading the label fades all of it.
    ColorF RunColor(const TextRun& run) const;

private:
    std::string text_;
    RichText rich_;
};

}  // namespace tumbler
