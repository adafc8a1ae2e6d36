/*
 * Each helper creates a node or puts a component on one, sets its fields and returns a reference
 * for further changes. The button and the toggle are composed from the same three steps: a
 * rectangle, a picture on it, and a child rectangle carrying the caption.
 */
#include "scene/ui/UiFactory.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace tumbler {

SceneNode& UiFactory::Rect(SceneNode& parent, std::string_view name, Anchor anchor, Vec2 size,
                           Vec2 position) {
    SceneNode& node = world_.CreateNode(name, &parent);
    UIRect& r = node.AddComponent<UIRect>();
    r.anchorMin = anchor.min;
    r.anchorMax = anchor.max;
    r.pivot = anchor.pivot;
    // Added to the span of the anchors: with `Anchor::Fill()` a size of zero covers the parent
    // exactly, and a negative one leaves a margin.
    r.sizeDelta = size;
    r.anchoredPosition = position;
    return node;
}

TextLabel& UiFactory::Label(SceneNode& node, std::string_view text, float fontSize, ColorF color,
                            TextAlignment alignment) {
    TextLabel& l = node.AddComponent<TextLabel>();
    l.fontSize = fontSize;
    l.color = color;
    l.alignment = alignment;
    l.SetText(text);
    return l;
}

Image& UiFactory::Picture(SceneNode& node, std::shared_ptr<Sprite> sprite, ColorF color, bool blocksTouches) {
    Image& i = node.AddComponent<Image>();
    i.sprite = std::move(sprite);
    i.color = color;
    i.raycastTarget = blocksTouches;
    return i;
}

Button& UiFactory::TextButton(SceneNode& parent, std::string_view name, Anchor anchor, Vec2 size,
                              Vec2 position, std::string_view caption, ColorF fill, ColorF textColor,
                              std::shared_ptr<Sprite> shape) {
    SceneNode& node = Rect(parent, name, anchor, size, position);
    Picture(node, std::move(shape), fill);
    Button& b = node.AddComponent<Button>();
    SceneNode& text = Rect(node, "Caption", Anchor::Fill(), {0.0f, 0.0f});
    // The caption scales with the button: a height of 100 gives a font size of 42.
    Label(text, caption, size.y * 0.42f, textColor);
    return b;
}

Toggle& UiFactory::LabelledToggle(SceneNode& parent, std::string_view name, Vec2 position,
                                  std::string_view caption, std::shared_ptr<Sprite> shape) {
    SceneNode& node = Rect(parent, name, Anchor::Center(), {760.0f, 140.0f}, position);
    // The plate and both switch states are nine-sliced from the round-ended shape: round ends at
    // every width, never stretched into ovals.
    const int border = shape != nullptr ? shape->height / 2 : 0;
    // A shape 64 high gives a border of 32, and no shape gives 0. The pointer is passed by copy
    // here because both pills below use the same shape.
    Picture(node, shape, ColorF(1.0f, 1.0f, 1.0f, 0.18f)).sliceBorder = border;
    // The caption keeps clear of the plate's rounded end on the left and of the switch on the right.
    constexpr float kLeftPadding = 60.0f, kSwitchRoom = 200.0f;
    // On the 760 wide plate the caption is 760 - 260 = 500 wide and its centre moves by (60 - 200)
    // / 2 = -70. It therefore runs from -320 to 180 around the plate's centre, 60 from the left
    // edge and 200 from the right.
    SceneNode& text = Rect(node, "Caption", Anchor::Fill(), {-(kLeftPadding + kSwitchRoom), 0.0f},
                           {(kLeftPadding - kSwitchRoom) * 0.5f, 0.0f});
    Label(text, caption, 56.0f, ColorF::White(), TextAlignment::Left);
    // The switch shows both states: a dim "OFF" pill that the filled "ON" pill covers when on.
    SceneNode& off =
        Rect(node, "Off", Anchor{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, {150.0f, 90.0f}, {-25.0f, 0.0f});
    // The pill ends 25 inside the plate's right edge and is 150 wide, so it takes 175 of the 200
    // kept free by `kSwitchRoom`.
    Picture(off, shape, ColorF(0.0f, 0.0f, 0.0f, 0.35f)).sliceBorder = border;
    SceneNode& offLabel = Rect(off, "Caption", Anchor::Fill(), {0.0f, 0.0f});
    Label(offLabel, "OFF", 44.0f, ColorF(1.0f, 1.0f, 1.0f, 0.8f));
    // Size and position must stay equal to those of the "Off" pill, or the dim pill would show
    // beside this one.
    SceneNode& knob =
        Rect(node, "On", Anchor{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, {150.0f, 90.0f}, {-25.0f, 0.0f});
    Picture(knob, shape, ColorF(0.35f, 0.95f, 0.55f, 1.0f)).sliceBorder = border;
    SceneNode& label = Rect(knob, "Caption", Anchor::Fill(), {0.0f, 0.0f});
    Label(label, "ON", 44.0f, ColorF::White());
    Toggle& t = node.AddComponent<Toggle>();
    // The toggle is given the whole "On" node, which carries the "ON" caption as its child, not
    // just the picture.
    t.graphic = &knob;
    return t;
}

}  // namespace tumbler
