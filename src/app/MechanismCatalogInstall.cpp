// The mechanism catalog: one registration line per mechanism family, in src/mechanisms/<family>/.
#include "app/MechanismCatalogInstall.h"

#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "mechanisms/rockets/RocketLoader.h"
#include "mechanisms/water/WaterElement.h"

namespace corvx {

LevelMechanismServices MechanismServices() {
    LevelMechanismServices services;
    // Each family registers its element names here, one line a family.
    BubbleLoader::Register(services.catalog);
    BouncerLoader::Register(services.catalog);
    RocketLoader::Register(services.catalog);
    services.createWater = &WaterElement::Create;
    return services;
}

}  // namespace corvx
