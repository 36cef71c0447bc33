// The text buttons and audio toggles of the menus, made here so that the game screen's pause menu has
// the same ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "visual/Button.h"
#include "visual/ToggleButton.h"

namespace corvx {

class MenuButtons {
public:
    // "menu_buttons" quads 0 (up) and 1 (down), each with its own centred "big_font" caption that
    // scrolls back and forth when it is wider than the button; the touch zone reaches 15 further.
    static std::shared_ptr<Button> Text(const std::string& caption, int32_t id,
                                        std::weak_ptr<IButtonDelegation> delegate);
    // The short button: quads 3 (up) and 2 (down), the other way round when selected.
    static std::shared_ptr<Button> ShortText(const std::string& caption, int32_t id, bool selected,
                                             std::weak_ptr<IButtonDelegation> delegate);
    // One look of an audio button: the round base ("menu_options_packed" quad 0, 1 pressed) with the
    // icon quad centred on it; crossed, the icon is greyed and the off mark sits at its lower right.
    // In the vantrel look the sound and music icons come from "menu_audio_vtl" instead.
    static std::shared_ptr<BaseElement> AudioElement(int32_t iconQuad, bool crossed, bool pressed);
    // One look of the vantrel audio buttons: "menu_audio_vtl" base (quad 0, 1 pressed), the icon centred on
    // it; crossed, the icon greyed and the off mark (quad 5) where the atlas places it on the base.
    static std::shared_ptr<BaseElement> VantrelAudioElement(int32_t iconQuad, bool crossed, bool pressed);
    // The switch of the spoken lines: the vantrel voice icon, on first and off second.
    static std::shared_ptr<ToggleButton> VoiceToggle(int32_t id, std::weak_ptr<IButtonDelegation> delegate);
    // On (not crossed) first, off (crossed) second.
    static std::shared_ptr<ToggleButton> AudioToggle(int32_t iconQuad, int32_t id,
                                                     std::weak_ptr<IButtonDelegation> delegate);
};

}  // namespace corvx
