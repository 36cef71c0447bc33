// What a tutorial prompt shows: a localized text or a sign picture of the "tutorial_signs" atlas
// (optionally tinted, the tinted pictures cached per level), made by the visual factory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include <pugixml.hpp>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "game/LevelTextureSource.h"
#include "physics/Mover.h"
#include "visual/GameObject.h"
#include "visual/Text.h"

namespace corvx {

class TutorialTextLog {
public:
    static constexpr std::string_view Category = "Content.Levels";

    static constexpr LogEvent TextCut{
        1321, "TutorialTextCut", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) shows a text of {Bytes} bytes; the first {Used} are "
        "shown"};
};

class FontGeneric;
class Texture2D;

// A text prompt: its lines are centred in its width; it may ride the engine's mover.
class TutorialText : public Text {
public:
    using Text::Dispose;

    std::shared_ptr<Mover> mover;

    // At (x, y) (its top-left corner), the string of the element's "text" key in the language, wrapped
    // at `width`. Without a font the text lays out nothing.
    static std::shared_ptr<TutorialText> Create(const pugi::xml_node& element, float x, float y, float width,
                                                std::shared_ptr<FontGeneric> font,
                                                const std::string& languageCode);
    void Update(float delta) override;
};

// A sign prompt: one quad of a texture, centred on its position.
class TutorialSign : public GameObject {
public:
    using GameObject::Dispose;

    // Without a texture the sign draws nothing.
    static std::shared_ptr<TutorialSign> Create(std::shared_ptr<Texture2D> texture, int quad, float x,
                                                float y);
};

// The level's tinted copies of sign pictures, one per quad and tint; it owns them.
class TutorialSignTints {
public:
    TutorialSignTints() = default;
    TutorialSignTints(const TutorialSignTints&) = delete;
    TutorialSignTints& operator=(const TutorialSignTints&) = delete;
    ~TutorialSignTints() { Dispose(); }

    // The quad of the texture in the colour (alpha ignored), as a texture of one quad.
    std::shared_ptr<Texture2D> Tinted(const std::shared_ptr<Texture2D>& texture, int quad,
                                      const RGBAColor& color);
    void Dispose();
    size_t Size() const { return cache.size(); }

private:
    using TintKey = std::tuple<int, float, float, float>;
    std::map<TintKey, std::shared_ptr<Texture2D>> cache;
};

class ITutorialVisualFactory {
public:
    virtual ~ITutorialVisualFactory() = default;
    virtual std::shared_ptr<TutorialText> CreateText(const pugi::xml_node& element, float x, float y,
                                                     float width) = 0;
    virtual std::shared_ptr<TutorialSign> CreateSign(const pugi::xml_node& element, int quad,
                                                     const std::optional<RGBAColor>& color, float x,
                                                     float y) = 0;
};

class TutorialVisualFactory : public ITutorialVisualFactory {
public:
    // The tints cache outlives the factory (the level's tutorials own it).
    TutorialVisualFactory(TutorialSignTints& tints, LevelTextureSource textures,
                          std::function<std::shared_ptr<FontGeneric>()> font, std::string languageCode);

    std::shared_ptr<TutorialText> CreateText(const pugi::xml_node& element, float x, float y,
                                             float width) override;
    std::shared_ptr<TutorialSign> CreateSign(const pugi::xml_node& element, int quad,
                                             const std::optional<RGBAColor>& color, float x,
                                             float y) override;

private:
    TutorialSignTints& tints;
    LevelTextureSource textures;
    std::function<std::shared_ptr<FontGeneric>()> font;
    std::string languageCode;
};

}  // namespace corvx
