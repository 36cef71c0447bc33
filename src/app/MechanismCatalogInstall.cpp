// The mechanism catalog: one registration line per mechanism family, in src/mechanisms/<family>/.
#include "app/MechanismCatalogInstall.h"

namespace corvx {

LevelMechanismServices MechanismServices() {
    LevelMechanismServices services;
    // Each family registers its element names here, e.g. RegisterBubbleLoaders(services.catalog);
    return services;
}

}  // namespace corvx
