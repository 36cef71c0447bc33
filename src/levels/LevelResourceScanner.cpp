// The level resource scan.
#include "levels/LevelResourceScanner.h"

#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string_view>

#include "content/ContentPaths.h"
#include "content/IContentStore.h"
#include "content/PackConfig.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelXmlWalk.h"
#include "levels/LevelsList.h"
#include "levels/MonsterSupport.h"
#include "platform/PlatformServices.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/MenuTheme.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/MimboSoundResolver.h"
#include "presentation/SpecialEvents.h"
#include "presentation/TargetAnimationBackendFactory.h"

namespace corvx {

namespace {

using Names = std::vector<std::string_view>;

// Names kept once each, in the order they were first added.
class NameList {
public:
    // The set decides whether the name is new, and only then does the list take it, so a repeated
    // name keeps its first place.
    void Add(std::string_view name) {
        if (seen_.insert(std::string(name)).second) order_.emplace_back(name);
    }
    void Add(const Names& names) {
        for (std::string_view name : names) Add(name);
    }
    // An empty name has no character to find and is left out like one of white space only. The
    // characters are taken as unsigned because isspace is undefined for negative values.
    std::vector<std::string> NonBlank() const {
        std::vector<std::string> result;
        for (const std::string& name : order_)
            if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return !std::isspace(c); }))
                result.push_back(name);
        return result;
    }

private:
    // Both containers hold the same names and own their strings, so a caller may pass a view of a
    // temporary.
    std::set<std::string> seen_;
    std::vector<std::string> order_;
};

const Names& AlwaysLoaded() {
    static const Names names{"hud_ui",
                             "obj_star_idle",
                             "obj_star_disappear",
                             "obj_bubble",
                             "traces_qvr2",
                             "traces_qvr2_glow",
                             "tap",
                             "candy_break",
                             "rope_bleak_1",
                             "rope_bleak_2",
                             "rope_bleak_3",
                             "rope_bleak_4",
                             "rope_get",
                             "star_1",
                             "star_2",
                             "star_3",
                             "win"};
    return names;
}

// Elements whose resources do not depend on their attributes.
const std::map<std::string, Names, std::less<>>& ElementResources() {
    // Lists shared by several element names are set up before the table, which copies them as it
    // is built.
    static const Names mouse{"obj_mouse", "mouse_idle", "mouse_rustle", "mouse_tap"};
    static const Names spikes{"obj_spikes", "spike_rotate_in", "spike_rotate_out"};
    static const Names bouncer{"obj_bouncer", "bouncer"};
    static const Names light{"obj_lighter", "obj_ghost"};
    static const Names conveyor{"obj_conveyor",       "transporter_move",   "transporter_drop",
                                "transporter_click1", "transporter_click2", "transporter_click3",
                                "transporter_click4"};
    // The transparent comparison lets Visit look up an element's name as a view without building a
    // string for it.
    static const std::map<std::string, Names, std::less<>> table{
        {"axe", {"obj_axe", "fx_cut_chain", "chain_cut"}},
        {"gap", mouse},
        {"mouse", mouse},
        {"hand", {"obj_robohand", "hand_catch", "hand_drop", "hand_rotate", "hand_clap"}},
        {"ants", {"obj_ant", "ants_take_candy", "ants_drop_candy"}},
        {"bomb", {"obj_bomb", "fx_explosion", "explosion"}},
        {"load", {"obj_snail", "snail_in", "snail_out"}},
        {"pump", {"obj_pump", "pump_1", "pump_2", "pump_3", "pump_4"}},
        {"pipe", {"obj_bamboo_tube", "bamboo_chutes"}},
        {"spike1", spikes},
        {"spike2", spikes},
        {"spike3", spikes},
        {"spike4", spikes},
        {"candyL", {"candy_link"}},
        {"candyR", {"candy_link"}},
        {"bubble", {"bubble", "bubble_break"}},
        {"rocket", {"obj_rocket", "rocket_start", "rocket_fly", "rocket_in_water"}},
        {"lantern", {"obj_lantern", "lantern_teleport_in", "lantern_teleport_out"}},
        {"electro", {"obj_electrodes", "electric", "spike_rotate_in", "spike_rotate_out"}},
        {"bouncer1", bouncer},
        {"bouncer2", bouncer},
        {"steamTube", {"obj_pipe", "steam_start", "steam_start_2", "steam_end"}},
        {"lightBulb", light},
        {"lightbulb", light},
        {"tutorialText", {"small_font"}},
        {"transporter", conveyor},
        {"conveyorBelt", conveyor},
        {"gravitySwitch", {"gravity_on", "gravity_off"}},
        {"rotatedCircle", {"obj_vinil", "scratch_in", "scratch_out"}},
        {"pauseSwitcher", {"obj_pause", "fx_pause", "pause_down", "pause_up"}},
    };
    return table;
}

// Accepts "tutorial01" to "tutorial11". The length test turns away "tutorial1" and also
// "tutorialText", which has its own entry in the table.
bool IsTutorialSign(std::string_view name) {
    if (name.size() != 10 || name.substr(0, 8) != "tutorial") return false;
    // The number is worked out before the characters are known to be digits, so the range alone is
    // not enough: "tutorial0;" also comes to 11, and the digit tests are what refuse it.
    const int number = (name[8] - '0') * 10 + (name[9] - '0');
    return std::isdigit(static_cast<unsigned char>(name[8])) &&
           std::isdigit(static_cast<unsigned char>(name[9])) && number >= 1 && number <= 11;
}

// The textures of the anchor as its loader reads it, so that a loader never asks for one the scan
// left out, and the sounds of its kinds.
void AddGrabResources(const pugi::xml_node& element, NameList& names) {
    const GrabElement grab = GrabElement::Read(element);
    for (std::string_view texture : grab.Textures()) names.Add(texture);
    // The same condition that makes Textures ask for "obj_bee", so picture and sound go together.
    if (grab.bee || !grab.path.empty()) names.Add("buzz");
    if (grab.gun) names.Add("gun");
    if (grab.kickable) names.Add(Names{"sucker_drop", "sucker_land"});
    if (grab.spider) names.Add(Names{"spider_activate", "spider_fall", "spider_win"});
    if (grab.wheel) names.Add("wheel");
}

// A ghost's own pictures and puff, and those of the forms it may take: a level with a ghost and no
// bubble, anchor or bouncer of its own still shows them.
void AddGhostResources(const pugi::xml_node& element, NameList& names) {
    names.Add(Names{"obj_ghost", "ghost_puff"});
    if (LevelAttributes::PlainBool(element, "bubble")) names.Add(Names{"bubble", "bubble_break"});
    if (LevelAttributes::PlainBool(element, "grab")) names.Add(Names{"obj_hook", "rope_get"});
    if (LevelAttributes::PlainBool(element, "bouncer")) names.Add(Names{"obj_bouncer", "bouncer"});
}

// Under the xmas setting a group of 0 or 1 takes "obj_sock_xmas", while group 2 takes "obj_hat"
// and "obj_hat_maskable". Without it group 1 takes "obj_hat" alone. The sound depends on the
// setting and not on the group.
void AddSockResources(const pugi::xml_node& sock, NameList& names, const LevelScanSettings& settings) {
    const int group = LevelAttributes::Integer(sock, "group");
    const bool xmas = settings.xmas;
    names.Add(xmas && group < 2 ? "obj_sock_xmas" : "obj_hat");
    if (group > 1) names.Add("obj_hat_maskable");
    names.Add(xmas ? "teleport_xmas" : "teleport");
}

// The monster's skin for a level's "targetType", as the loader chooses it; none for the classic monster.
const MimboSkinDefinition* TargetSkin(const pugi::xml_node& target, const LevelScanSettings& settings) {
    // The pointer returned below leads into this list and is kept in ScanFlags until after the
    // walk, so the list must not change during a scan.
    const std::vector<MimboSkinDefinition>& skins = MimboSkinRegistry::Skins();
    const int32_t skin = TargetAnimationBackendFactory::ResolveSkinIndex(
        LevelAttributes::Integer(target, "targetType"), static_cast<int32_t>(skins.size()),
        settings.selectedMimbo);
    // The index counts from 1: with five skins, 5 gives the last entry, while 0 or 6 gives none.
    // The range is tested before the subtraction, so the list is never read outside its bounds.
    return skin >= 1 && static_cast<size_t>(skin) <= skins.size() ? &skins[static_cast<size_t>(skin) - 1]
                                                                  : nullptr;
}

// Monster sounds as the skin plays them; a sound the skin leaves silent loads nothing.
void AddMimboSounds(NameList& names, const MimboSkinDefinition* skin,
                    std::initializer_list<const char*> sounds) {
    for (const char* sound : sounds)
        if (const auto resolved = MimboSoundResolver::ResolveSoundResource(skin, sound)) names.Add(*resolved);
}

// The pictures a skin's parts are drawn from, as its file names them (the importer keeps the parsed file
// for the monster); a file that cannot be read adds nothing here and fails, logged, when the monster is
// built.
void AddSkinPartPictures(NameList& names, const MimboSkinDefinition& skin) {
    try {
        for (const FlashXmlPartDefinition& part : FlashXmlImporter::ParseFile(skin.AnimationXmlPath)->Parts)
            names.Add(part.TextureName);
    } catch (const std::exception&) {
    }
}

// The monster with its support and sounds.
void AddTargetResources(NameList& names, int32_t pack, const LevelScanSettings& settings,
                        const MimboSkinDefinition* skin) {
    // A skin replaces the classic monster's sheets rather than adding to them, and the vantrel
    // sheet belongs to the classic monster only. The bubbles, support and sounds below are added
    // in both cases.
    if (skin) {
        names.Add(skin->Id == "MIMBO_PREHISTORIC" ? "char_animations_body_prehistoric"
                                                  : "char_animations_smooth");
        AddSkinPartPictures(names, *skin);
    } else {
        names.Add(Names{"char_animations", "char_animations2", "char_animations3"});
        if (settings.vantrel) names.Add("char_animations_vantrel");
    }
    names.Add("fx_bubbles");
    names.Add(MonsterSupport::Resolve(pack, PackPlatform::ForPack(pack), false, settings.vantrel).texture);
    AddMimboSounds(names, skin,
                   {"monster_chewing", "monster_close", "monster_open", "monster_sad", "monster_excited",
                    "monster_greeting"});
}

// What the elements tell the steps that follow the walk. The settings are held by reference and
// must outlive the scan.
struct ScanFlags {
    const LevelScanSettings& settings;
    int32_t pack = 0;
    // The two level flags are only ever raised, so a later element cannot take back what an
    // earlier one set.
    bool night = false;
    bool water = false;
    int targets = 0;
    const MimboSkinDefinition* skin = nullptr;  // the last monster's
};

// The table is asked first, and the named branches are reached only by elements it does not hold.
// Giving "grab" or "target" an entry there would therefore switch off its attribute handling here.
// A name matched by nothing adds nothing.
void Visit(const pugi::xml_node& element, NameList& names, ScanFlags& flags) {
    const std::string_view name = element.name();
    if (const auto found = ElementResources().find(name); found != ElementResources().end()) {
        names.Add(found->second);
    } else if (name == "grab") {
        AddGrabResources(element, names);
    } else if (name == "ghost") {
        AddGhostResources(element, names);
    } else if (name == "sock") {
        AddSockResources(element, names, flags.settings);
    } else if (name == "star") {
        // Night is known here only if the "gameDesign" element came earlier. When it comes later,
        // the night step after the walk adds the same picture, so the order of elements cannot
        // lose it.
        if (flags.night) names.Add("obj_star_night");
    } else if (name == "candy") {
        // Read as the candy loader reads it: "1" makes a flying candy too.
        if (LevelAttributes::Flag(element, "isDriven", false))
            names.Add(Names{"obj_candy_orlenwy", "synchro_idle", "wings_bomb"});
    } else if (name == "target") {
        // A second monster replaces the skin kept here, but the resources of the first are already
        // in the list. Only the sleep sounds added after the walk depend on which one came last.
        flags.skin = TargetSkin(element, flags.settings);
        AddTargetResources(names, flags.pack, flags.settings, flags.skin);
        ++flags.targets;
    } else if (name == "gameDesign") {
        if (LevelAttributes::PlainBool(element, "nightLevel")) flags.night = true;
        if (LevelAttributes::Float(element, "water") > 0) flags.water = true;
        if (LevelAttributes::PlainBool(element, "candiesConnected")) names.Add("candy_link");
    } else if (IsTutorialSign(name)) {
        names.Add("tutorial_signs");
    }
}

}  // namespace

// Reads the theme, the events and the player's choices in one go. The values are given by
// position, so their order must match the struct's members.
LevelScanSettings LevelScanSettings::Current() {
    return {MenuTheme::IsVantrel(), SpecialEvents::IsXmas(), SpecialEvents::IsJanuary(),
            Preferences::GetIntForKey(PreferenceKeys::SelectedCandy),
            MimboSkinRegistry::GetSelectedSkinIndex()};
}

// File numbers run one ahead of the skin index: 1 gives "02", 8 gives "09", 9 gives "10" and 51
// gives "52". An index outside 1 to 51, 0 included, falls back to the "01_new" picture.
std::string LevelScanSettings::CandySkinResource(int32_t skin) {
    if (skin < 1 || skin > 51) return "candies/obj_candy_01_new";
    const int32_t number = skin + 1;
    return "candies/obj_candy_" + std::string(number < 10 ? "0" : "") + std::to_string(number);
}

// Gathers the file names, settings and content store up front, so that GetBoxResources works from
// these values instead of asking for them again at each level.
BoxScanSnapshot BoxScanSnapshot::Take(int32_t pack) {
    BoxScanSnapshot snapshot;
    snapshot.pack = pack;
    for (int32_t level = 0; level < PackConfig::GetLevelCount(pack); ++level) {
        std::string file = LevelsList::Get(pack, level);
        // A level without a file name is skipped, so positions in this list need not match level
        // numbers.
        if (!file.empty()) snapshot.levelFiles.push_back(std::move(file));
    }
    snapshot.settings = LevelScanSettings::Current();
    snapshot.store = PlatformServices::GetContentStore();
    return snapshot;
}

// Scans with the settings in force at the moment of the call; a caller that needs the same
// settings over several levels passes its own.
std::vector<std::string> LevelResourceScanner::GetRequiredResources(const pugi::xml_node& level, int32_t pack,
                                                                    std::string_view file) {
    return GetRequiredResources(level, pack, LevelScanSettings::Current(), file);
}

// Builds the list in three stages: what every level needs, what each element asks for, and what
// depends on the level as a whole or on the season. Names come out in the order they were first
// added, each once.
std::vector<std::string> LevelResourceScanner::GetRequiredResources(const pugi::xml_node& level, int32_t pack,
                                                                    const LevelScanSettings& settings,
                                                                    std::string_view file) {
    // A null node gives an empty list, without even the names that are otherwise always loaded,
    // and no line is logged.
    if (!level) return {};
    const auto start = std::chrono::steady_clock::now();
    NameList names;
    names.Add(AlwaysLoaded());
    // The view points at a temporary string that lasts until the end of this statement, which is
    // enough because NameList copies the name.
    names.Add(Names{LevelScanSettings::CandySkinResource(settings.selectedCandy)});
    ScanFlags flags{settings, pack};
    // The flags are complete only when this walk has ended, since "gameDesign" may stand after the
    // stars and monsters it affects. The night and water steps must stay below it.
    LevelXmlWalk::VisitElements(level, file,
                                [&](const pugi::xml_node& element) { Visit(element, names, flags); });
    // The sleep sounds need a monster to play them and follow the skin of the last one. The night
    // pictures and star sounds below are added with or without a monster.
    if (flags.night && flags.targets > 0)
        AddMimboSounds(names, flags.skin, {"monster_sleep01", "monster_sleep02", "monster_sleep03"});
    if (flags.night)
        names.Add(
            Names{"obj_star_night", "char_animations_sleeping", "fx_sleep", "star_light01", "star_light02"});
    if (flags.water) names.Add(Names{"water_tile", "water_splash"});
    // January only chooses between two sets of xmas pictures and has no effect by itself. The
    // lights, snowflakes and bell are added in both cases.
    if (settings.xmas) {
        if (settings.january)
            names.Add(Names{"char_animations_hollin", "char_supports_xmas"});
        else
            names.Add(Names{"char_greeting_xmas", "char_idle_xmas"});
        names.Add(Names{"christmas_lights", "snowflakes", "xmas_bell"});
    }
    std::vector<std::string> result = names.NonBlank();
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Write(*Log::For("Content.Resources"), LevelResourceScannerLog::Scanned,
               static_cast<int>(result.size()), elapsedMs);
    return result;
}

// Merges the lists of the box's levels into one sorted set, so a name shared by several levels
// appears once and the order within a level is not kept.
std::set<std::string> LevelResourceScanner::GetBoxResources(const BoxScanSnapshot& snapshot) {
    std::set<std::string> names;
    for (const std::string& file : snapshot.levelFiles) {
        // The joined path serves both to load the document and to name the level in the scan.
        const std::string path = ContentPaths::Join({"maps", file});
        // The document is held for the whole pass because its root is only a handle into it.
        // Without a store in the snapshot, the overload that takes the path alone is used. A
        // document whose root is null adds no names.
        const XmlContent document =
            snapshot.store ? ContentPaths::LoadXml(path, *snapshot.store) : ContentPaths::LoadXml(path);
        for (std::string& name :
             GetRequiredResources(document.Root(), snapshot.pack, snapshot.settings, path))
            names.insert(std::move(name));
    }
    return names;
}

std::set<std::string> LevelResourceScanner::GetBoxResources(int32_t pack) {
    return GetBoxResources(BoxScanSnapshot::Take(pack));
}

}  // namespace corvx
