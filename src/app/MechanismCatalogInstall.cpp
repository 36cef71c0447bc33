// The mechanism catalog: one registration line per mechanism family, in src/mechanisms/<family>/.
#include "app/MechanismCatalogInstall.h"

#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "mechanisms/conveyors/ConveyorBeltLoader.h"

namespace corvx {

LevelMechanismServices MechanismServices() {
    LevelMechanismServices services;
    // Each family registers its element names here, one line a family.
    BubbleLoader::Register(services.catalog);
    BouncerLoader::Register(services.catalog);
    ConveyorBeltLoader::Register(services.catalog);
    return services;
}

}  // namespace corvx
