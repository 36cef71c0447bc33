// Which music plays: the menu's track and a pack's game tracks, from the theme, the season and the pack.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"

namespace corvx {

struct MusicTracksLog {
    static constexpr LogEvent MissingMusicList{1320302262, "MissingMusicList", LogLevel::Warning,
                                               "Missing either musicPack or musicList for pack {Pack}."};
    static constexpr LogEvent UnknownMusicPack{1507039007, "UnknownMusicPack", LogLevel::Warning,
                                               "Unknown musicPack '{MusicPack}'"};
};

class MusicTracks {
public:
    // A theme or season that takes the music over while it applies; no Game leaves the levels to the pack.
    struct MusicOverride {
        bool (*IsActive)() = nullptr;
        std::string Menu;
        std::optional<std::string> Game;

        bool operator==(const MusicOverride&) const = default;
        std::string ToString() const;
    };

    static constexpr const char* DefaultMenu = "menu_music";

    // In the order they are asked; the first that applies wins.
    static const std::array<MusicOverride, 3>& Overrides();
    // Music pack name (letter case counts) -> its tracks.
    static const std::map<std::string, std::vector<std::string>>& MusicPacks();

    static std::optional<MusicOverride> ActiveOverride();
    static std::string Menu();
    // The tracks one of which a level of `pack` plays; empty (with a warning) when the pack names none.
    static std::vector<std::string> Game(int32_t pack);
};

}  // namespace corvx
