// The menu's button factories: text, picture, back, audio and toggle buttons, the options panels and
// the counter with a star; every menu view, the popups and the level box build their buttons here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvx {

class BaseElement;
class Button;
class IButtonDelegation;
class ToggleButton;

class MenuButtonFactory {
public:
    MenuButtonFactory() = default;
    explicit MenuButtonFactory(std::weak_ptr<IButtonDelegation> buttonDelegate)
        : delegate(std::move(buttonDelegate)) {}

    std::shared_ptr<Button> CreateButtonWithTextIDDelegate(const std::string& text, int32_t id) const;
    std::shared_ptr<Button> CreateShortButtonWithTextIDDelegate(const std::string& text, int32_t id,
                                                                bool selected) const;
    // The short button for any delegate (the level box reports to the game controller).
    static std::shared_ptr<Button> MakeShortButton(const std::string& text, int32_t id, bool selected,
                                                   std::weak_ptr<IButtonDelegation> delegate);
    std::shared_ptr<Button> CreateBackButtonWithDelegateID(int32_t id) const;
    std::shared_ptr<Button> CreateButtonWithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                      int32_t quad1, int32_t quad2,
                                                                      int32_t id) const;
    std::shared_ptr<Button> CreateButton2WithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                       int32_t quad1, int32_t quad2,
                                                                       int32_t id) const;
    std::shared_ptr<ToggleButton> CreateAudioButtonWithQuadDelegateIDiconOffset(int32_t iconQuad,
                                                                                int32_t id) const;
    static std::shared_ptr<BaseElement> CreateAudioElementForQuadwithCrosspressediconOffset(int32_t iconQuad,
                                                                                            bool crossed,
                                                                                            bool pressed);
    static std::shared_ptr<BaseElement> CreateElementWithResIdquad(const std::string& texture, int32_t quad);
    std::shared_ptr<ToggleButton> CreateToggleButtonWithResquadquad2buttonIDdelegate(
        const std::string& texture, int32_t quad, int32_t quad2, int32_t id) const;
    std::shared_ptr<BaseElement> CreateControlButtontitleAnchortextbuttonIDdelegate(int32_t panelQuad,
                                                                                    const std::string& title,
                                                                                    int32_t id) const;
    // A text followed by the star picture.
    static std::shared_ptr<BaseElement> CreateTextWithStar(const std::string& text);

    // Where the buttons report.
    std::weak_ptr<IButtonDelegation> delegate;
};

}  // namespace corvx
