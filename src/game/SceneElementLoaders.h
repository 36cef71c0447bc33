// The scene's own level elements and the object walk of a level file: every element of every layer goes,
// by its name, to the loader registered for it (bodies that others refer to in a first pass, tutorials
// last, each capped family up to its cap); the scene's own loaders build the rope anchors with their
// ropes, the stars and the monsters. The scene owns one; it builds into the scene's lists, so its code is
// the scene's own (game/GameSceneElementLoaders.cpp) and this header stays below the scene.
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace corvx {

class CandyContext;
class ConstrainedPoint;
class GameScene;
struct GrabElement;
struct LevelPlacement;

class SceneElementLoaders {
public:
    explicit SceneElementLoaders(GameScene& scene) : scene(scene) {}

    // Registers the loaders of "grab", "star" and "target" with the scene's factory.
    void Register();
    // The object walk of the level's layers, placed by the level's scale and offsets. False, with one
    // line and nothing built, for a level asking more work than the budget (LevelWork::Budget()).
    bool LoadObjects(const pugi::xml_node& root, float scale, float xOffset, float offsetY, float mapOffsetX,
                     float mapOffsetY);
    // Disposes the anchors (with their ropes) and the stars of the previous level.
    void Clear();

private:
    void LoadGrab(const pugi::xml_node& element, const LevelPlacement& placement);
    // The body the anchor's rope is tied to (none without candies); `quiet` leaves an unmatched bulb
    // number unlogged.
    // `element` is the anchor's element, named by the line about a number that matches no body.
    std::shared_ptr<ConstrainedPoint> RopeEndOf(const GrabElement& anchor, bool quiet,
                                                const pugi::xml_node& element = pugi::xml_node()) const;
    void LoadStar(const pugi::xml_node& element, const LevelPlacement& placement);
    void LoadTarget(const pugi::xml_node& element, const LevelPlacement& placement);
    // Hands the collected tutorial elements to the services' `loadTutorials`, when there is one.
    void LoadTutorials(const std::vector<pugi::xml_node>& elements, const LevelPlacement& placement);
    // The first candy whose number, trimmed, equals the given one, trimmed, ignoring letter case.
    std::shared_ptr<CandyContext> FindCandyByNumber(const std::optional<std::string>& number) const;
    // The first numbered body of the kind `attribute` names whose number matches `number` (both
    // trimmed, ignoring case); none.
    std::shared_ptr<CandyContext> FindNumbered(std::string_view attribute, const std::string& number) const;

    GameScene& scene;
};

}  // namespace corvx
