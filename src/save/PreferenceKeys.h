// The names of the global settings and counters in the preferences. The texts are the keys of the
// settings file, so changing one loses what players have saved under it.
#pragma once

namespace corvx::PreferenceKeys {

// Set once the settings file has been written; a start without it and without any file is the first.
inline constexpr const char* Exist = "PREFS_EXIST";
// The format of the saved data (2 today); below 1, hand-edited scores are looked for.
inline constexpr const char* Version = "PREFS_VERSION";
// SHA-256 of the total score, written with every change of it.
inline constexpr const char* ScoreHash = "PREFS_SCORE_HASH";
inline constexpr const char* GameStarts = "PREFS_GAME_STARTS";
inline constexpr const char* LevelsWon = "PREFS_LEVELS_WON";

// Audio switches.
inline constexpr const char* SoundOn = "SOUND_ON";
inline constexpr const char* MusicOn = "MUSIC_ON";
inline constexpr const char* VoiceOn = "PREFS_VTL_VOICE_ON";

// Player counters.
inline constexpr const char* RopesCut = "PREFS_ROPES_CUT";
inline constexpr const char* RopesShoot = "PREFS_ROPES_SHOOT";
inline constexpr const char* BubblesPopped = "PREFS_BUBBLES_POPPED";
inline constexpr const char* SpidersBusted = "PREFS_SPIDERS_BUSTED";
inline constexpr const char* CandiesLost = "PREFS_CANDIES_LOST";
inline constexpr const char* CandiesUnited = "PREFS_CANDIES_UNITED";
inline constexpr const char* SocksUsed = "PREFS_SOCKS_USED";
inline constexpr const char* NewDrawingsCounter = "PREFS_NEW_DRAWINGS_COUNTER";
inline constexpr const char* RocketsFlown = "PREFS_ROCKETS";
inline constexpr const char* WallClimbers = "PREFS_WALL_CLIMBER";
inline constexpr const char* RocketsGrabbed = "PREFS_GRAB_ROCKET";
inline constexpr const char* Underwater = "PREFS_UNDERWATER";
inline constexpr const char* SnailsGrabbed = "PREFS_GRAB_SNAILS";

// The looks the player chose in the skin view, and whether the candy was ever changed there.
inline constexpr const char* SelectedCandy = "PREFS_SELECTED_CANDY";
inline constexpr const char* SelectedRope = "PREFS_SELECTED_ROPE";
inline constexpr const char* SelectedMimbo = "PREFS_SELECTED_MIMBO";
inline constexpr const char* SelectedTrace = "PREFS_SELECTED_TRACE";
inline constexpr const char* CandyWasChanged = "PREFS_CANDY_WAS_CHANGED";

// The box the pack strip last headed for, and that box's save slot.
inline constexpr const char* LastBox = "PREFS_LAST_BOX";
inline constexpr const char* LastGamePack = "PREFS_LAST_GAMEPACK";

// Settings.
inline constexpr const char* Locale = "PREFS_LOCALE";
inline constexpr const char* ClickToCut = "PREFS_CLICK_TO_CUT";
inline constexpr const char* GameCenterEnabled = "PREFS_GAME_CENTER_ENABLED";
inline constexpr const char* RichPresenceEnabled = "PREFS_RPC_ENABLED";
inline constexpr const char* UpdateCheck = "PREFS_UPDATE_CHECK";
// The pre-release version whose notice was shown.
inline constexpr const char* PrereleaseNoticeVersion = "PREFS_PRERELEASE_NOTICE_VERSION";

// The window as the player left it.
inline constexpr const char* WindowWidth = "PREFS_WINDOW_WIDTH";
inline constexpr const char* WindowHeight = "PREFS_WINDOW_HEIGHT";
inline constexpr const char* WindowFullscreen = "PREFS_WINDOW_FULLSCREEN";
inline constexpr const char* WindowMaximized = "PREFS_WINDOW_MAXIMIZED";

}  // namespace corvx::PreferenceKeys
