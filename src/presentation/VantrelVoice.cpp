/*
 * Picks and plays voice lines for level events and switches the voice preference. Each level event
 * first checks that the menu theme is the Vantrel one, then may roll for whether to speak, and
 * hands a fixed group of line names to a shared picker that plays one at random. The switch works
 * without the theme check and writes the preference before it starts or stops a line.
 */
#include "presentation/VantrelVoice.h"

#include <algorithm>
#include <array>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

void PlayOneOf(const std::vector<std::string>& lines) {
    // The upper bound is the last index, so the list must not be empty: its size minus 1 would be
    // -1.
    SoundMgr::PlayVoice(
        lines[static_cast<size_t>(MathHelper::RND_RANGE(0, static_cast<int>(lines.size()) - 1))]);
}

}  // namespace

const std::vector<std::string>& VantrelVoice::StartLines() {
    static const std::vector<std::string> lines{"voice_start_01", "voice_start_02", "voice_start_03"};
    return lines;
}

const std::vector<std::string>& VantrelVoice::StarLines(int stars) {
    static const std::array<std::vector<std::string>, 4> groups{
        std::vector<std::string>{"voice_star_00a", "voice_star_00b"},
        std::vector<std::string>{"voice_star_01a", "voice_star_01b"},
        std::vector<std::string>{"voice_star_02a", "voice_star_02b", "voice_star_02c"},
        std::vector<std::string>{"voice_star_03a", "voice_star_03b", "voice_star_03c", "voice_star_03d",
                                 "voice_star_03e", "voice_star_03f"}};
    // Clamping keeps the index inside the four groups: -1 stars uses group 0 and 5 stars uses
    // group 3.
    return groups[static_cast<size_t>(std::clamp(stars, 0, 3))];
}

const std::vector<std::string>& VantrelVoice::FailLines() {
    static const std::vector<std::string> lines{"voice_fail_01", "voice_fail_02"};
    return lines;
}

void VantrelVoice::Toggle() {
    // The old value is read before the write because the branch below depends on it.
    const bool wasOn = Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn);
    Preferences::SetBooleanForKey(!wasOn, PreferenceKeys::VoiceOn, true);
    if (wasOn)
        SoundMgr::StopVoice();
    else
        SoundMgr::PlayVoice("voice_start_03");
}

void VantrelVoice::LevelStarted() {
    if (MenuTheme::IsVantrel()) PlayOneOf(StartLines());
}

void VantrelVoice::LevelWon(int stars) {
    // The theme is tested first, so no random number is drawn under another look.
    if (MenuTheme::IsVantrel() && MathHelper::RND_RANGE(0, 1) == 0) PlayOneOf(StarLines(stars));
}

void VantrelVoice::LevelRestarting() {
    if (MenuTheme::IsVantrel() && MathHelper::RND_RANGE(0, 10) < 4) PlayOneOf(FailLines());
}

}  // namespace corvx
