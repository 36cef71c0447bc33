// The ids menu buttons report: plain ids 0 to 39 for the fixed buttons, and kinded ids
// (kind << 24) | index for the buttons of which there are many. Also the resolver that turns the skin
// view's ids into actions, and the check a link must pass before the menu opens it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvx {

struct MenuButtonId {
    int32_t Value = 0;

    // The fixed buttons (what each does: MenuController::OnButtonPressed). Ids 2, 3, 4, 9, 22 and 38 are
    // carried by no button and do nothing beyond the click.
    enum Fixed : int32_t {
        Play = 0,
        Options = 1,
        SoundToggle = 5,
        MusicToggle = 6,
        Credits = 7,
        Reset = 8,
        AboutOrResetBack = 10,
        ClickToCutToggle = 11,
        LevelSelectBack = 12,
        ResetYes = 13,
        ResetNo = 14,
        // "OK" of the pre-release, cannot-unlock and game-finished popups.
        PopupOk = 15,
        MakerPageLink = 16,
        GamePageLink = 17,
        AboutProjectLink = 18,
        AboutQvrhLink = 19,
        PackNext = 20,
        PackPrevious = 21,
        PackSelectBack = 23,
        OptionsBack = 24,
        // Carried by no button; they lead to the main menu like the back buttons.
        MainMenuA = 25,
        MainMenuB = 26,
        QuitYes = 27,
        // The quit question's "NO" and the update notice's later button.
        DismissPopup = 28,
        Quit = 29,
        // The candy tab, also the candy on the main menu's logo.
        CandyTab = 30,
        RopeTab = 31,
        SkinSelectBack = 32,
        UpdateDownload = 33,
        MimboTab = 34,
        TraceTab = 35,
        Language = 36,
        LanguageBack = 37,
        VoiceToggle = 39,
    };

    static constexpr int32_t LevelKind = 1;
    static constexpr int32_t PackKind = 2;
    static constexpr int32_t CandySlotKind = 3;
    static constexpr int32_t RopeSlotKind = 4;
    static constexpr int32_t MimboSlotKind = 5;
    static constexpr int32_t TraceSlotKind = 6;
    static constexpr int32_t LanguageKind = 7;
    // A locked level button carries it; it matches nothing and makes no sound.
    static constexpr int32_t None = -1;

    static constexpr int32_t Make(int32_t kind, int32_t index) { return (kind << 24) | (index & 0xFFFFFF); }
    static constexpr int32_t KindOf(int32_t id) { return id >> 24; }
    static constexpr int32_t IndexOf(int32_t id) { return id & 0xFFFFFF; }
    static constexpr int32_t ForLevel(int32_t index) { return Make(LevelKind, index); }
    static constexpr int32_t ForPack(int32_t index) { return Make(PackKind, index); }
    static constexpr int32_t ForCandySlot(int32_t index) { return index | 0x3000000; }
    static constexpr int32_t ForRopeSlot(int32_t index) { return index | 0x4000000; }
    static constexpr int32_t ForTraceSlot(int32_t index) { return index | 0x6000000; }
    static constexpr int32_t ForLanguage(int32_t index) { return Make(LanguageKind, index); }

    bool operator==(const MenuButtonId&) const = default;
    std::string ToString() const;
};

enum class SkinSelectionMode : int32_t { Candy = 0, Rope = 1, Mimbo = 2, Trace = 3 };

struct MenuSkinSelectionAction {
    static constexpr int32_t NoAction = 0;
    static constexpr int32_t OpenTab = 1;
    static constexpr int32_t ChooseSlot = 2;

    std::optional<std::string> PreferenceKey;
    int32_t Kind = NoAction;
    SkinSelectionMode Mode = SkinSelectionMode::Candy;
    bool HasSlot = false;
    int32_t Slot = 0;

    bool operator==(const MenuSkinSelectionAction&) const = default;
};

class MenuSkinSelectionActionResolver {
public:
    static MenuSkinSelectionAction Resolve(int32_t id);
};

// Links the menu opens: only "https" links whose host is exactly the expected one (no user part, no
// other port), so that a hand-edited locale or an update reply cannot send the player anywhere else.
class MenuLinks {
public:
    // The host of the game's own pages (the about view's links and the two social buttons).
    static constexpr std::string_view GameHost = "corvanta.example.org";
    // The host of the release pages the update notice links to.
    static constexpr std::string_view ReleaseHost = "github.com";
    // The about view's two links: the game's own page first, then the movie library's licence page.
    static constexpr std::string_view AboutFirstHost = GameHost;
    static constexpr std::string_view AboutSecondHost = "ffmpeg.org";
    static constexpr std::string_view MakerPage = "https://corvanta.example.org/team";
    static constexpr std::string_view GamePage = "https://corvanta.example.org/game";

    static bool IsAllowed(std::string_view url, std::string_view expectedHost);
};

}  // namespace corvx
