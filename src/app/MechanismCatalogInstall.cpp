// The mechanism catalog: one registration line per mechanism family, in src/mechanisms/<family>/; each
// family's Register names its elements, its cap, its work and whether it is built first.
#include "app/MechanismCatalogInstall.h"

#include "game/tutorials/SceneTutorials.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/bamboo/BambooMechanism.h"
#include "mechanisms/bombs/BombMechanism.h"
#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "mechanisms/conveyors/ConveyorBeltLoader.h"
#include "mechanisms/discs/DiscMechanism.h"
#include "mechanisms/flying/FlyingCandies.h"
#include "mechanisms/ghosts/Ghost.h"
#include "mechanisms/gravity/GravityLoader.h"
#include "mechanisms/gravity/GravityState.h"
#include "mechanisms/hands/HandLoader.h"
#include "mechanisms/hats/SockLoader.h"
#include "mechanisms/lanterns/LanternLoader.h"
#include "mechanisms/mice/MiceMechanism.h"
#include "mechanisms/night/LightBulbLoader.h"
#include "mechanisms/night/NightLevelLook.h"
#include "mechanisms/night/NightLighting.h"
#include "mechanisms/pollen/PollenDrawer.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "mechanisms/riders/RopeRiders.h"
#include "mechanisms/rockets/RocketLoader.h"
#include "mechanisms/snails/SnailMechanism.h"
#include "mechanisms/spikes/SpikesMechanism.h"
#include "mechanisms/steam/SteamMechanism.h"
#include "mechanisms/timefreeze/TimeFreezeMechanism.h"
#include "mechanisms/water/WaterElement.h"

namespace corvx {

// Builds a fresh services value on each call: a catalog that the families register into, plus
// hooks for candies, settings, tutorials and the finished level. The root controller takes one for
// every game screen and assigns it before the game view is created. The settings hook is a list
// that several mechanisms append to, while the candies, tutorials and level-built hooks hold one
// callable each. A second user of a single hook therefore has to wrap the first, as the end of the
// function does.
LevelMechanismServices MechanismServices() {
    LevelMechanismServices services;
    // Each family registers itself here, one line a family.
    BubbleLoader::Register(services.catalog);
    BouncerLoader::Register(services.catalog);
    SockLoader::Register(services.catalog);
    services.candiesPlaced = &FlyingCandies::JoinLevel;
    LanternLoader::Register(services.catalog);
    GravityLoader::Register(services.catalog);
    // Made anew on each call, so two game screens never share a gravity state; copies of this
    // services value do share it through the pointer.
    services.gravity = std::make_shared<GravityState>();
    services.settingsRead.push_back(&GravityState::ReadSettings);
    LightBulbLoader::Register(services.catalog);
    services.settingsRead.push_back(&NightLevelLook::ReadSettings);
    // Has to stand before the wrapping assignment at the end, which captures whatever this hook
    // holds at that moment.
    services.levelBuilt = &NightLighting::JoinLevel;
    services.loadTutorials = [](MechanismContext& context, const std::vector<pugi::xml_node>& elements,
                                const LevelPlacement& placement, bool twoParts) {
        SceneTutorials::Load(context, elements, placement, twoParts);
    };
    ConveyorBeltLoader::Register(services.catalog);
    RocketLoader::Register(services.catalog);
    services.settingsRead.push_back(&WaterElement::ReadSettings);
    PumpMechanism::Register(services.catalog);
    SteamMechanism::Register(services.catalog);
    BambooMechanism::Register(services.catalog);
    AntTrailsMechanism::Register(services.catalog);
    MiceMechanism::Register(services.catalog);
    DiscMechanism::Register(services.catalog);
    BombMechanism::Register(services.catalog);
    SpikesMechanism::Register(services.catalog);
    TimeFreezeMechanism::Register(services.catalog);
    HandLoader::Register(services.catalog);
    SnailMechanism::Register(services.catalog);
    Ghost::Register(services.catalog);
    // The init-capture copies the current hook before the assignment replaces it, so a level runs
    // night lighting, then pollen, then rope riders. Assigning without the capture would drop the
    // lighting, and capturing `services` by reference would leave a dangling reference once this
    // function returns.
    services.levelBuilt = [night = services.levelBuilt](MechanismContext& context) {
        if (night) night(context);
        PollenDrawer::JoinLevel(context);
        RopeRiders::JoinLevel(context);
    };
    return services;
}

}  // namespace corvx
