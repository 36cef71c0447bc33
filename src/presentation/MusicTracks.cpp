// The music choice: overrides asked anew on every call, then the pack's music pack or music list.
#include "presentation/MusicTracks.h"

#include "content/PackConfig.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

namespace {
// Chooses the menu track and the candidate tracks for a pack. Menu and Game both ask
// ActiveOverride first, which walks a fixed table and copies out the first entry whose predicate
// holds. Without one, Menu uses its default and Game reads the pack's settings. The tables are
// built once on first use, but the predicates run again on each call, so answers can change
// between calls.
std::shared_ptr<ILogger> Logger() {
    return Log::For("Game.Music");
}
}  // namespace

std::string MusicTracks::MusicOverride::ToString() const {
    std::string text = "MusicOverride { IsActive = ";
    // Printing calls a set predicate, so the text shows its answer at that moment; a null one
    // prints as nothing.
    text += IsActive ? (IsActive() ? "True" : "False") : "";
    text += ", Menu = " + Menu + ", Game = " + (Game ? *Game : std::string()) + " }";
    return text;
}

const std::array<MusicTracks::MusicOverride, 3>& MusicTracks::Overrides() {
    static const std::array<MusicOverride, 3> overrides{
        MusicOverride{[] { return MenuTheme::IsVantrel(); }, "menu_music_vtl", "game_music_vtl"},
        MusicOverride{&SpecialEvents::IsXmas, "menu_music_xmas", "game_music_xmas"},
        MusicOverride{&SpecialEvents::IsHalloween, "menu_music_halloween", std::nullopt},
    };
    return overrides;
}

const std::map<std::string, std::vector<std::string>>& MusicTracks::MusicPacks() {
    static const std::map<std::string, std::vector<std::string>> packs{
        {"qvr_original", {"game_music", "game_music2", "game_music3", "game_music4", "game_music_remake"}},
    };
    return packs;
}

std::optional<MusicTracks::MusicOverride> MusicTracks::ActiveOverride() {
    for (const MusicOverride& entry : Overrides())
        if (entry.IsActive()) return entry;
    return std::nullopt;
}

std::string MusicTracks::Menu() {
    const auto active = ActiveOverride();
    return active ? active->Menu : std::string(DefaultMenu);
}

std::vector<std::string> MusicTracks::Game(int32_t pack) {
    const auto active = ActiveOverride();
    // An override without a Game track, such as the Halloween one, still rules the menu but falls
    // through to the pack here.
    if (active && active->Game) return {*active->Game};
    if (const auto name = PackConfig::GetMusicPackOrDefault(pack)) {
        const auto& packs = MusicPacks();
        if (const auto found = packs.find(*name); found != packs.end()) return found->second;
        Log::Write(*Logger(), MusicTracksLog::UnknownMusicPack, *name);
        // An unknown pack name ends the search; the music list is not tried.
        return {};
    }
    std::vector<std::string> list = PackConfig::GetMusicListOrDefault(pack);
    if (list.empty()) Log::Write(*Logger(), MusicTracksLog::MissingMusicList, pack);
    return list;
}

}  // namespace corvx
