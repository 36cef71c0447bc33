// The small pieces the menu's view builders share: atlas pictures, localized texts, anchoring, the
// groups and columns views are laid out in, and the slowly turning shadow behind them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvx {

class BaseElement;
class FittedGroup;
class Image;
class Text;
class Timeline;
class VBox;

namespace MenuParts {

// A quad of an atlas; -1 shows the whole texture.
std::shared_ptr<Image> MakeImage(const std::string& texture, int32_t quad);
// The same with the quad's trimmed-off transparent border restored, so it sits where the artist put it.
std::shared_ptr<Image> MakeUntrimmed(const std::string& texture, int32_t quad);
std::shared_ptr<Text> MakeText(const std::string& font, const std::string& string);
std::string Localized(std::string_view key);
void AnchorBoth(BaseElement& element, int8_t anchor);
// A column of the least-form views, centred on the screen.
std::shared_ptr<VBox> CenteredColumn();
// The group a view's content is fitted into, anchored top-left.
std::shared_ptr<FittedGroup> NewGroup();
// The slow turn of the shadow behind the menus.
std::shared_ptr<Timeline> TurningTimeline();
std::shared_ptr<Image> TurningShadow();

// A pack whose save slot already holds enough stars opens by itself; its lock fades on the first visit.
void OpenPackWithEnoughStars(int32_t pack, int32_t packs, int32_t slot);
// The lock of a pack that just opened: it fades to nothing while growing to twice its size in 1.5 s.
std::shared_ptr<Timeline> LockFade();
// The squash and stretch of a box when the strip settles on it.
std::shared_ptr<Timeline> BoxBounce();

}  // namespace MenuParts

}  // namespace corvx
