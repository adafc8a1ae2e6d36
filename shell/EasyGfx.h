#pragma once
// The scene's library of named sprites, from which icons are looked up by name.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/InstanceSlot.h"
#include "platform/Sprite.h"

namespace tumbler {

class EasyGfx : public Component {
public:
    // The current world's one library, set when it is put on its node and cleared when it goes.
    static EasyGfx* Instance() { return InstanceSlot<EasyGfx>::Current().instance; }

    // Scene-set; names compare exactly.
    std::vector<std::shared_ptr<Sprite>> m_sprites;

    EasyGfx() = default;
    ~EasyGfx() override;
    EasyGfx(const EasyGfx&) = delete;
    EasyGfx& operator=(const EasyGfx&) = delete;

    void OnAttach() override;
    void OnDestroy() override;

    // The first sprite of that name; none without a library, or when no sprite has the name.
    static std::shared_ptr<Sprite> GetSprite(std::string_view name);

private:
    InstanceSlot<EasyGfx>* m_slot = nullptr;  // this library's world's; the world outlives it
};

}  // namespace tumbler
