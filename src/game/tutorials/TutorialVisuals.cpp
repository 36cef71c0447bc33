// Tutorial texts and signs, the tinted sign cache and the factory that makes them.
#include "game/tutorials/TutorialVisuals.h"

#include "content/LocalizationManager.h"
#include "core/LogOnce.h"
#include "game/GameSceneLimits.h"
#include "graphics/Texture2D.h"
#include "levels/LevelElementLog.h"
#include "platform/IAssetPlatform.h"

namespace corvx {

// Gives a usable text in every case: an empty key shows an empty string without a lookup, an
// overlong string is cut, and a missing font just skips the layout.
std::shared_ptr<TutorialText> TutorialText::Create(const pugi::xml_node& element, float x, float y,
                                                   float width, std::shared_ptr<FontGeneric> font,
                                                   const std::string& languageCode) {
    auto text = std::make_shared<TutorialText>();
    text->InitWithFont(std::move(font));
    text->x = x;
    text->y = y;
    text->align = Text::ALIGN_CENTER;
    text->keepLastWordCompany = true;
    const std::string key = element.attribute("text").as_string();
    std::string shown = key.empty() ? std::string() : LocalizationManager::GetString(key, languageCode);
    // The limit counts bytes, not characters. Being strictly longer than the limit also makes the
    // byte at the cut readable in the loop below.
    if (shown.size() > GameSceneLimits::MaxTutorialTextBytes) {
        // Cut on a character boundary: a UTF-8 continuation byte never starts the part left out.
        size_t cut = GameSceneLimits::MaxTutorialTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        // Logged before the resize, while the full size is still known.
        LevelElementLog::Write(TutorialTextLog::Category, TutorialTextLog::TextCut, LogOnce::File(), element,
                               shown.size(), cut);
        // If a three-byte character starts one byte before the limit, the cut moves back by one
        // and the whole character is dropped instead of leaving a broken one.
        shown.resize(cut);
    }
    if (text->font) {
        text->SetStringandWidth(shown, width);
    } else {
        // String and width are still stored, so the object carries them although no lines were
        // laid out.
        text->text = shown;
        text->wrapWidth = width;
    }
    return text;
}

// The mover runs after the base update and has the last word on position and rotation, so a value
// set by a timeline would be overwritten. The loader therefore attaches a mover just to texts
// without their own motion.
void TutorialText::Update(float delta) {
    Text::Update(delta);
    if (!mover) return;
    mover->Update(delta);
    x = mover->pos.X;
    y = mover->pos.Y;
    rotation = mover->angle;
}

std::shared_ptr<TutorialSign> TutorialSign::Create(std::shared_ptr<Texture2D> texture, int quad, float x,
                                                   float y) {
    auto sign = std::make_shared<TutorialSign>();
    if (texture) {
        sign->InitWithTexture(std::move(texture));
        sign->SetDrawQuad(quad);
    } else {
        // No picture: the sign still runs its envelope, centred on its position like a pictured one.
        sign->anchor = Anchor::Center;
    }
    sign->x = x;
    sign->y = y;
    return sign;
}

// Needs a texture; CreateSign checks that before calling. The source texture is not part of the
// key, so one cache serves one atlas: with a second one, equal quad and colour would return the
// first one's picture.
std::shared_ptr<Texture2D> TutorialSignTints::Tinted(const std::shared_ptr<Texture2D>& texture, int quad,
                                                     const RGBAColor& color) {
    const TintKey key{quad, color.r, color.g, color.b};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;

    const Rectangle rect = texture->QuadRectAt(quad);
    const int width = static_cast<int>(rect.w);
    const int height = static_cast<int>(rect.h);
    const int left = static_cast<int>(rect.x);
    const int top = static_cast<int>(rect.y);
    const RGBAColor tint{color.r, color.g, color.b, 1};
    // Headless there is no platform or no handle: the tinted texture has no pixels and draws nothing.
    const std::weak_ptr<Texture2D> source = texture;
    // Used at once for the first handle and kept as the rebuild function, so the picture can be
    // made again later. It copies the region and tint and holds the atlas weakly, so a cached tint
    // does not keep the atlas alive; once that is gone it yields no handle.
    auto tintedRegion = [source, left, top, width, height, tint]() -> std::shared_ptr<ITextureHandle> {
        const auto from = source.lock();
        const auto platform = AssetPlatform::Current;
        if (!from || !from->handle || !platform) return nullptr;
        return platform->TintedRegion(from->handle, left, top, width, height, tint);
    };

    auto tinted = std::make_shared<Texture2D>();
    tinted->scaled = texture->scaled;
    tinted->scaleDivisorX = texture->scaleDivisorX;
    tinted->scaleDivisorY = texture->scaleDivisorY;
    tinted->InitWithHandle(tintedRegion(), width, height);
    tinted->rebuildHandle = tintedRegion;
    tinted->SetQuadsCapacity(1);
    // The copy holds nothing but the cut-out picture, so its one quad starts at 0, 0 and has index
    // 0, whatever index it had in the atlas.
    tinted->SetQuadAt(0, 0, 0, static_cast<float>(width), static_cast<float>(height));
    // Carries over the quad's offset and, below, its uncut size, so the tinted sign is placed like
    // the plain one.
    if (!texture->quadOffsets.empty()) tinted->quadOffsets[0] = texture->QuadOffsetAt(quad);
    if (!texture->preCutSizes.empty() && quad >= 0 && quad < static_cast<int>(texture->preCutSizes.size())) {
        tinted->preCutSizes.assign(1, texture->preCutSizes[static_cast<size_t>(quad)]);
    }
    // Stored even when no handle could be made, so later requests for the same quad and colour
    // share this texture.
    cache.emplace(key, tinted);
    return tinted;
}

// Signs share these textures, so call it when they are no longer drawn. Clearing the map makes a
// second call, such as the destructor's, do nothing.
void TutorialSignTints::Dispose() {
    for (auto& [key, texture] : cache) {
        if (!texture) continue;
        texture->Unreg();
        texture->Dispose();
    }
    cache.clear();
}

TutorialVisualFactory::TutorialVisualFactory(TutorialSignTints& tints, LevelTextureSource textures,
                                             std::function<std::shared_ptr<FontGeneric>()> font,
                                             std::string languageCode)
    : tints(tints),
      textures(std::move(textures)),
      font(std::move(font)),
      languageCode(std::move(languageCode)) {}

std::shared_ptr<TutorialText> TutorialVisualFactory::CreateText(const pugi::xml_node& element, float x,
                                                                float y, float width) {
    // The font is requested anew for each text, at the moment it is made; without a font source
    // the text gets none.
    return TutorialText::Create(element, x, y, width, font ? font() : nullptr, languageCode);
}

std::shared_ptr<TutorialSign> TutorialVisualFactory::CreateSign(const pugi::xml_node& element, int quad,
                                                                const std::optional<RGBAColor>& color,
                                                                float x, float y) {
    (void)element;
    // Without a texture the colour has nothing to tint, and the sign is made without a picture.
    std::shared_ptr<Texture2D> texture = textures ? textures("tutorial_signs") : nullptr;
    // Quad 0 because the tinted texture has a single quad; the untinted sign below keeps its atlas
    // index.
    if (texture && color) return TutorialSign::Create(tints.Tinted(texture, quad, *color), 0, x, y);
    return TutorialSign::Create(std::move(texture), quad, x, y);
}

}  // namespace corvx
