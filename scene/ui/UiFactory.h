#pragma once
// Small helpers that build user-interface nodes the way a designer lays them out: a node with a
// rectangle, then a label, an image or a control on it.

#include <memory>
#include <string_view>

#include "platform/Color.h"
#include "platform/Sprite.h"
#include "platform/Vector.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

class Button;
class Image;
class SceneNode;
class Toggle;
class UIRect;
class World;

struct Anchor {
    Vec2 min{0.5f, 0.5f};
    Vec2 max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    static Anchor Center() { return {}; }
    static Anchor Top() { return {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}; }
    static Anchor Bottom() { return {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}}; }
    static Anchor TopLeft() { return {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}; }
    static Anchor TopRight() { return {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}; }
    static Anchor Fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}}; }
};

class UiFactory {
public:
    explicit UiFactory(World& world) : world_(world) {}

    // A node with a rectangle: size in canvas units (added to the anchors' span), position from the
    // anchors' reference point.
    SceneNode& Rect(SceneNode& parent, std::string_view name, Anchor anchor, Vec2 size, Vec2 position = {});
    TextLabel& Label(SceneNode& node, std::string_view text, float fontSize, ColorF color,
                     TextAlignment alignment = TextAlignment::Center);
    Image& Picture(SceneNode& node, std::shared_ptr<Sprite> sprite, ColorF color, bool blocksTouches = false);
    // A rounded button with a caption; named as the window manager expects.
    Button& TextButton(SceneNode& parent, std::string_view name, Anchor anchor, Vec2 size, Vec2 position,
                       std::string_view caption, ColorF fill, ColorF textColor,
                       std::shared_ptr<Sprite> shape);
    Toggle& LabelledToggle(SceneNode& parent, std::string_view name, Vec2 position, std::string_view caption,
                           std::shared_ptr<Sprite> shape);

private:
    World& world_;
};

}  // namespace tumbler
