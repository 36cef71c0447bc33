// The mechanism catalog: one registration line per mechanism family, in src/mechanisms/<family>/.
#include "app/MechanismCatalogInstall.h"

#include "mechanisms/bamboo/BambooMechanism.h"
#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "mechanisms/steam/SteamMechanism.h"

namespace corvx {

LevelMechanismServices MechanismServices() {
    LevelMechanismServices services;
    // Each family registers its element names here, one line a family.
    BubbleLoader::Register(services.catalog);
    BouncerLoader::Register(services.catalog);
    PumpMechanism::Register(services.catalog);
    SteamMechanism::Register(services.catalog);
    BambooMechanism::Register(services.catalog);
    return services;
}

}  // namespace corvx
