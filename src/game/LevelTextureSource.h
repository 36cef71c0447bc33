// Where the level's objects take their textures from, by resource name. The game hands the scene one
// over the resource manager; tests hand one that records the names. A source that gives none (or no
// source) leaves the object without that picture: it still plays.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace corvx {

class Texture2D;

using LevelTextureSource = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;

}  // namespace corvx
