// The scene's background: the pack's box background as one tile repeated in both directions.
#include <string>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/LevelBackgrounds.h"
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

}  // namespace corvx
