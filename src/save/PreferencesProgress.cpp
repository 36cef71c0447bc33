// Preferences: level progress (unlock states, stars, scores and their totals) and the defaults applied
// at start and by a reset of progress.
#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include "content/PackConfig.h"
#include "core/MathHelper.h"
#include "platform/IRichPresence.h"
#include "platform/PlatformServices.h"
#include "save/IPreferenceStore.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/PreferencesState.h"
#include "save/StarTotals.h"

namespace corvx {

namespace {

// Stores level progress in per-slot tables under keys built from pack and level, derives star and
// score totals from them, and brings settings and progress into a usable state at start. A pack's
// values are reached through the slot that PackConfig gives it, so totals walk the pack list and
// ask for each pack's slot. InitializeGameDefaults ties the parts together and needs the loaded
// tables and the mark of whether a file was found. It treats the start as a first start, fills in
// lost settings or resets progress, then runs the steps common to every start.
std::shared_ptr<ILogger> Logger() {
    return Log::For("Preferences");
}

// A name's index is its state's numeric value, both when parsing and when writing, so the order
// here has to follow UNLOCKEDSTATE. Swapping two names would give saved texts another meaning.
constexpr std::string_view kUnlockedNames[] = {"LOCKED", "UNLOCKED", "JUSTUNLOCKED", "JUSTUNLOCKEDWITHCHEAT"};

// A state text: a member name (exact case) or a decimal number, blanks around it allowed.
bool TryParseUnlockedState(std::string_view text, UNLOCKEDSTATE& state) {
    // Names are compared before the trimming below, so the blanks only matter for the numeric
    // form: " 2 " is read as 2.
    for (size_t i = 0; i < std::size(kUnlockedNames); ++i) {
        if (text == kUnlockedNames[i]) {
            state = static_cast<UNLOCKEDSTATE>(i);
            return true;
        }
    }
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be consumed: "2x" is refused although its first digit parses. The
    // number is not checked against the known names, so 7 is kept as state 7.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    state = static_cast<UNLOCKEDSTATE>(number);
    return true;
}

}  // namespace

// The prefix brings its own underscore: "STARS_" with pack 2 and level 5 gives "STARS_2_5".
std::string Preferences::GetPackLevelKey(std::string_view prefix, int32_t pack, int32_t level) {
    return std::string(prefix) + std::to_string(pack) + "_" + std::to_string(level);
}

// A value without a name is written as its number, which TryParseUnlockedState reads back, so such
// a state survives a save and a load.
std::string Preferences::UnlockedStateName(UNLOCKEDSTATE state) {
    const auto index = static_cast<int32_t>(state);
    if (index >= 0 && static_cast<size_t>(index) < std::size(kUnlockedNames))
        return std::string(kUnlockedNames[index]);
    return std::to_string(index);
}

// Two keys describe a level. The bool alone decides between locked and open; the state text can
// only refine an open level, for example to JUSTUNLOCKED. A text that does not parse, or that says
// LOCKED or UNLOCKED, leaves the level plainly UNLOCKED.
UNLOCKEDSTATE Preferences::GetUnlockedForPackLevel(int32_t slot, int32_t pack, int32_t level) {
    if (!GetBoxBoolForKey(slot, GetPackLevelKey("UNLOCKED_", pack, level))) return UNLOCKEDSTATE::LOCKED;
    UNLOCKEDSTATE state = UNLOCKEDSTATE::UNLOCKED;
    const std::string text = GetBoxStringForKey(slot, GetPackLevelKey("UNLOCKED_STATE_", pack, level));
    if (TryParseUnlockedState(text, state) && state != UNLOCKEDSTATE::LOCKED &&
        state != UNLOCKEDSTATE::UNLOCKED)
        return state;
    return UNLOCKEDSTATE::UNLOCKED;
}

void Preferences::SetUnlockedForPackLevel(int32_t slot, UNLOCKEDSTATE state, int32_t pack, int32_t level) {
    const std::string unlockedKey = GetPackLevelKey("UNLOCKED_", pack, level);
    const std::string stateKey = GetPackLevelKey("UNLOCKED_STATE_", pack, level);
    SetBoxBoolForKey(slot, unlockedKey, state != UNLOCKEDSTATE::LOCKED);
    // The bool already expresses these two states. A text left from an earlier state has to go:
    // after JUSTUNLOCKED, a level set to UNLOCKED would otherwise still be read as JUSTUNLOCKED.
    if (state == UNLOCKEDSTATE::LOCKED || state == UNLOCKEDSTATE::UNLOCKED)
        RemoveBoxKey(slot, stateKey);
    else
        SetBoxStringForKey(slot, stateKey, UnlockedStateName(state));
    RequestSave();
}

// Packs without levels may stand anywhere in the pack list, so the loops below walk every pack and skip
// those without levels instead of stopping at PackCount().
int32_t Preferences::PackListSize() {
    return static_cast<int32_t>(PackConfig::Packs().size());
}

// True for the lowest-numbered pack with levels in its slot. If pack 0 has no levels and packs 1
// and 2 share a slot, only pack 1 qualifies. Each call scans the packs before it, so asking for
// every pack takes quadratic time.
bool Preferences::IsSlotEntryPack(int32_t pack) {
    if (!PackConfig::PackHasLevels(pack)) return false;
    const int32_t slot = PackConfig::GetSaveSlot(pack);
    for (int32_t p = 0; p < pack; ++p)
        if (PackConfig::PackHasLevels(p) && PackConfig::GetSaveSlot(p) == slot) return false;
    return true;
}

void Preferences::EnsureSlotEntryPacksUnlocked() {
    bool changed = false;
    // The first pack with levels of each slot (IsSlotEntryPack), found in one pass over a long list.
    std::set<int32_t> slotsSeen;
    for (int32_t p = 0; p < PackListSize(); ++p) {
        if (!PackConfig::PackHasLevels(p)) continue;
        const int32_t slot = PackConfig::GetSaveSlot(p);
        // The slot counts as seen even when its first pack turns out to be open already; otherwise
        // the next pack of the same slot would be taken for the entry and unlocked.
        if (!slotsSeen.insert(slot).second) continue;
        if (GetUnlockedForPackLevel(slot, p, 0) != UNLOCKEDSTATE::LOCKED) continue;
        // The keys are written directly instead of through SetUnlockedForPackLevel, which would
        // request a save for each pack; one request follows the loop.
        SetBoxBoolForKey(slot, GetPackLevelKey("UNLOCKED_", p, 0), true);
        RemoveBoxKey(slot, GetPackLevelKey("UNLOCKED_STATE_", p, 0));
        changed = true;
    }
    if (changed) RequestSave();
}

// Totals are int32 sums that wrap around like the stored values' own arithmetic, without overflow.
int32_t Preferences::GetTotalStarsInPack(int32_t slot, int32_t pack) {
    uint32_t total = 0;
    for (int32_t l = 0; l < PackConfig::GetLevelCount(pack); ++l)
        total += static_cast<uint32_t>(GetBoxIntForKey(slot, GetPackLevelKey("STARS_", pack, l)));
    // The sum is built unsigned because signed overflow is undefined: 2147483647 plus 1 comes out
    // here as -2147483648.
    return static_cast<int32_t>(total);
}

// While the owning snapshot lives, GetTotalStarsInBox answers from these sums, so stars stored in
// the meantime do not show in the totals. Keep its scope to work that only reads stars.
StarTotalsSnapshot::StarTotalsSnapshot() {
    std::optional<std::map<int32_t, int32_t>>& totals = PreferencesState::Get().starTotals;
    if (totals) return;  // an outer snapshot already holds them
    owner_ = true;
    std::map<int32_t, uint32_t> sums;
    for (int32_t p = 0; p < Preferences::PackListSize(); ++p) {
        const int32_t slot = PackConfig::GetSaveSlot(p);
        // Packs that share a slot add to the same sum. A slot that no pack uses gets no entry,
        // which GetTotalStarsInBox reads as 0.
        sums[slot] += static_cast<uint32_t>(Preferences::GetTotalStarsInPack(slot, p));
    }
    totals.emplace();
    for (const auto& [slot, sum] : sums) totals->emplace(slot, static_cast<int32_t>(sum));
}

// Only the snapshot that filled the totals clears them. A nested one ending earlier must leave
// them for the outer one, which therefore has to live longest.
StarTotalsSnapshot::~StarTotalsSnapshot() {
    if (owner_) PreferencesState::Get().starTotals.reset();
}

// Answers from a living snapshot with one lookup; without one, every level of every pack in the
// slot is read again, which is costly when asked for many slots in a row.
int32_t Preferences::GetTotalStarsInBox(int32_t slot) {
    if (const auto& totals = PreferencesState::Get().starTotals) {
        const auto found = totals->find(slot);
        return found == totals->end() ? 0 : found->second;
    }
    uint32_t total = 0;
    for (int32_t p = 0; p < PackListSize(); ++p)
        if (PackConfig::GetSaveSlot(p) == slot) total += static_cast<uint32_t>(GetTotalStarsInPack(slot, p));
    return static_cast<int32_t>(total);
}

int32_t Preferences::GetTotalStars() {
    // Without a callback that tells the selected pack, slot 0 is counted.
    if (!RootSelectedPack) return GetTotalStarsInBox(0);
    return GetTotalStarsInBox(PackConfig::GetSaveSlot(RootSelectedPack()));
}

// A pack without levels counts as perfect, because no level fails the test.
bool Preferences::IsPackPerfect(int32_t slot, int32_t pack) {
    for (int32_t l = 0; l < PackConfig::GetLevelCount(pack); ++l)
        if (GetBoxIntForKey(slot, GetPackLevelKey("STARS_", pack, l)) < 3) return false;
    return true;
}

// Each pack is read from its own slot, so the total spans all slots in use, unlike GetTotalStars,
// which covers a single slot.
int32_t Preferences::GetTotalScore() {
    uint32_t total = 0;
    for (int32_t p = 0; p < PackListSize(); ++p) {
        const int32_t slot = PackConfig::GetSaveSlot(p);
        for (int32_t l = 0; l < PackConfig::GetLevelCount(p); ++l)
            total += static_cast<uint32_t>(GetBoxIntForKey(slot, GetPackLevelKey("SCORE_", p, l)));
    }
    return static_cast<int32_t>(total);
}

// The hash is taken from the decimal text of the total, so it fits only the scores of this moment.
// Code that changes scores has to store it again afterwards, as the reset does.
void Preferences::SetScoreHash() {
    SetStringForKey(MathHelper::GetSHA256(std::to_string(GetTotalScore())), PreferenceKeys::ScoreHash, true);
}

// Only negative values are replaced; the upper end is not compared with the pack list here.
int32_t Preferences::GetLastGamePack() {
    const int32_t pack = GetIntForKey(PreferenceKeys::LastGamePack);
    return pack < 0 ? 0 : pack;
}

int32_t Preferences::GetLastBox() {
    const int32_t box = GetIntForKey(PreferenceKeys::LastBox);
    // The coming-soon box sits at PackCount(); a pack with levels after a coming-soon pack in the middle
    // of the list has an index beyond it and is still a valid last box.
    const int32_t last = std::max(PackConfig::PackCount(), PackConfig::LastPackWithLevels());
    // With PackCount() at 5 and the last pack with levels at 7, boxes 0 to 7 are kept and 8 falls
    // back to 0.
    return (box >= 0 && box <= last) ? box : 0;
}

// ---- Defaults ------------------------------------------------------------------------------------

// The settings a reset of progress restores, in the order they are stored. With `onlyMissing`, keys
// that hold a value keep it.
void Preferences::ApplyGlobalDefaults(bool onlyMissing) {
    // The type of each literal selects the stored alternative: 0 is an int32_t and false a bool,
    // which also decides whether the file shows a number or true/false. The sound, music and voice
    // settings are not in this list; ResetMusicSound sets them.
    static const std::pair<const char*, PreferenceValue> defaults[] = {
        {PreferenceKeys::RopesCut, 0},
        {PreferenceKeys::RopesShoot, 0},
        {PreferenceKeys::BubblesPopped, 0},
        {PreferenceKeys::SpidersBusted, 0},
        {PreferenceKeys::CandiesLost, 0},
        {PreferenceKeys::CandiesUnited, 0},
        {PreferenceKeys::SocksUsed, 0},
        {PreferenceKeys::SelectedCandy, 0},
        {PreferenceKeys::SelectedRope, 0},
        {PreferenceKeys::SelectedMimbo, 0},
        {PreferenceKeys::SelectedTrace, 0},
        {PreferenceKeys::CandyWasChanged, false},
        {PreferenceKeys::GameCenterEnabled, true},
        {PreferenceKeys::NewDrawingsCounter, 0},
        {PreferenceKeys::LastBox, 0},
        {PreferenceKeys::LastGamePack, 0},
        {PreferenceKeys::WindowFullscreen, false},
        {PreferenceKeys::WindowMaximized, false},
        {PreferenceKeys::RichPresenceEnabled, true},
        {PreferenceKeys::UpdateCheck, true},
    };
    const PreferenceTable& global = PreferencesState::Get().globalValues;
    for (const auto& [key, value] : defaults)
        if (!onlyMissing || !global.contains(std::string_view(key))) StoreGlobal(key, value, true);
}

// The order matters. Clearing comes first, or it would erase the entry packs opened after it, and
// the score hash is taken once the old scores are gone. GameStarts, LevelsWon and the sound
// settings are not touched here.
void Preferences::ResetToDefaults() {
    ClearAllBoxData();
    for (int32_t p = 0; p < PackListSize(); ++p)
        if (IsSlotEntryPack(p))
            SetBoxBoolForKey(PackConfig::GetSaveSlot(p), GetPackLevelKey("UNLOCKED_", p, 0), true);
    ApplyGlobalDefaults(false);
    RequestSave();
    SetScoreHash();
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->MenuPresence();
}

void Preferences::ResetMusicSound() {
    SetBooleanForKey(true, PreferenceKeys::SoundOn, true);
    SetBooleanForKey(true, PreferenceKeys::MusicOn, true);
    SetBooleanForKey(true, PreferenceKeys::VoiceOn, true);
}

namespace {
// Only a missing key is written, so a false chosen by the player survives every start.
void StoreTrueWhenMissing(const char* key) {
    if (!PreferencesState::Get().globalValues.contains(std::string_view(key)))
        Preferences::SetBooleanForKey(true, key, true);
}
}  // namespace

void Preferences::EnsureVoicePreference() {
    StoreTrueWhenMissing(PreferenceKeys::VoiceOn);
}

void Preferences::SetRpcPreferenceInJson() {
    StoreTrueWhenMissing(PreferenceKeys::RichPresenceEnabled);
}

void Preferences::SetUpdateCheckPreferenceInJson() {
    StoreTrueWhenMissing(PreferenceKeys::UpdateCheck);
}

// Scores beyond what a level or a pack can give mark data that was edited by hand.
bool Preferences::ScoresLookTampered() {
    for (int32_t p = 0; p < PackListSize(); ++p) {
        const int32_t slot = PackConfig::GetSaveSlot(p);
        // The sum is 64 bits wide, so huge edited scores cannot wrap it back below the limit.
        int64_t packTotal = 0;
        for (int32_t l = 0; l < PackConfig::GetLevelCount(p); ++l) {
            const int32_t score = GetBoxIntForKey(slot, GetPackLevelKey("SCORE_", p, l));
            // The limits themselves still pass: 5999 is accepted and 6000 is not. For a pack, 25
            // levels of 5999 make 149975 and pass, while 26 such levels make 155974 and do not.
            if (score > 5999) return true;
            packTotal += score;
        }
        if (packTotal > 149999) return true;
    }
    return false;
}

// Has to run before the reset clears the slots. The result names only the copies that succeeded,
// since the caller puts it in the log.
std::vector<std::string> Preferences::KeepSlotFilesBeforeReset() {
    std::vector<std::string> kept;
    const std::shared_ptr<IPreferenceStore> store = Store();
    std::vector<std::string> names = store->EnumerateBoxSlots();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        try {
            // A system error costs only this one copy and the reset still goes ahead. An exception
            // of another type leaves the function, and so stops the start-up before anything is
            // erased.
            kept.push_back(KeepAside(name, "reset", false));
        } catch (const std::system_error& ex) {
            Log::WriteException(*Logger(), PreferencesLog::SetAsideFailed, ex, name,
                                "a copy before the progress is reset");
        }
    }
    return kept;
}

bool Preferences::InitializeGameDefaults() {
    // Read before the branches below, both of which may set this key.
    const bool settingsExist = GetBooleanForKey(PreferenceKeys::Exist);
    // Only a start without settings and without any preference file is a first start: a reset there
    // would erase progress that slot files still hold when only the settings file was lost.
    const bool firstStart = !settingsExist && !PreferencesState::Get().anyFileFound;
    if (firstStart) {
        SetBooleanForKey(true, PreferenceKeys::Exist, true);
        SetIntForKey(0, PreferenceKeys::GameStarts, true);
        SetIntForKey(0, PreferenceKeys::LevelsWon, true);
        ResetToDefaults();
        ResetMusicSound();
    } else {
        // The scores are examined only while the stored version is below 1. Every start stores
        // version 2 further down, so this has to be read before that.
        const bool tampered = GetIntForKey(PreferenceKeys::Version) < 1 && ScoresLookTampered();
        if (!settingsExist) {
            // When the data looks edited, the progress is reset just below, and a line about
            // restored settings would mislead.
            if (!tampered) Log::Write(*Logger(), PreferencesLog::SettingsRestored);
            SetBooleanForKey(true, PreferenceKeys::Exist, true);
            // ApplyGlobalDefaults does not cover these two counters, so they are filled here,
            // again only when missing.
            for (const char* key : {PreferenceKeys::GameStarts, PreferenceKeys::LevelsWon})
                if (!PreferencesState::Get().globalValues.contains(std::string_view(key)))
                    SetIntForKey(0, key, true);
            ApplyGlobalDefaults(true);
            for (const char* key : {PreferenceKeys::SoundOn, PreferenceKeys::MusicOn})
                StoreTrueWhenMissing(key);
        }
        if (tampered) {
            // The copies are made first, because ResetToDefaults clears all slot data.
            const std::vector<std::string> kept = KeepSlotFilesBeforeReset();
            std::string keptText;
            for (const std::string& name : kept) keptText += (keptText.empty() ? "" : ", ") + name;
            Log::Write(*Logger(), PreferencesLog::ProgressReset,
                       keptText.empty() ? std::string("(none)") : keptText);
            ResetToDefaults();
            ResetMusicSound();
        }
        // Stored even when nothing was reset, so that the hash fits the scores just loaded. On a
        // first start ResetToDefaults has already done it.
        SetScoreHash();
    }
    SetIntForKey(2, PreferenceKeys::Version, true);
    // A reset has already opened these packs; this step serves progress loaded from files in which
    // a slot's first pack is still locked.
    EnsureSlotEntryPacksUnlocked();
    EnsureVoicePreference();
    SetRpcPreferenceInJson();
    SetUpdateCheckPreferenceInJson();
    return firstStart;
}

}  // namespace corvx
