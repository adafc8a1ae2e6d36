/*
 * Keeps the raw text and its parsed runs in step, and multiplies a tagged run's alpha by the
 * label's.
 */
#include "platform/ui/TextLabel.h"

namespace tumbler {

void TextLabel::SetText(std::string_view text) {
    if (text == text_)
        return;
    text_.assign(text);
    rich_.Parse(text_);
}

ColorF TextLabel::RunColor(const TextRun& run) const {
    if (!run.color)
        return color;
    ColorF c = *run.color;
    c.a *= color.a;
    return c;
}

}  // namespace tumbler
