// The scene's background: the pack's box background as one tile repeated in both directions.
#include <string>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/LevelBackgrounds.h"
#include "game/LevelPlacement.h"
#include "graphics/Texture2D.h"
#include "visual/TileMap.h"

namespace corvx {

void GameScene::InitializeBackground(int32_t pack) {
    SetBackgroundTexture(ResourceLookup::GetTexture(LevelBackgrounds::BackgroundForPack(pack)));
}

void GameScene::SetBackgroundTexture(std::shared_ptr<Texture2D> texture) {
    backgroundTexture = std::move(texture);
    background = std::make_shared<TileMap>();
    background->InitWithRowsColumns(1, 1);
    background->SetRepeatHorizontally(1);
    background->SetRepeatVertically(1);
    // A background picture without quads is one whole image: the tile shows the whole texture.
    const int quad = backgroundTexture && backgroundTexture->quadsCount > 0 ? 0 : -1;
    background->AddTileQuadwithID(backgroundTexture, quad, 0);
    background->FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 0);
}

void GameScene::CreateEarthPictures() {
    const float tileW = backgroundTexture ? static_cast<float>(backgroundTexture->width) : 0.0f;
    const float tileH = backgroundTexture ? static_cast<float>(backgroundTexture->height) : 0.0f;
    if (level.mapWidth > LevelPlacement::DesignWidth) gravity->AddEarthPicture(textures, {tileW, 0});
    if (level.mapHeight > LevelPlacement::DesignHeight) gravity->AddEarthPicture(textures, {0, tileH});
    gravity->AddEarthPicture(textures, {0, 0});
    if (background) gravity->RelayoutEarthPictures({background->x, background->y});
}

}  // namespace corvx
