// Finger trace styles by skin index.
#include "visual/traces/FingerTraceFactory.h"

#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/traces/LightningFingerTrace.h"
#include "visual/traces/ParticleFingerTrace.h"
#include "visual/traces/RibbonFingerTraceStyles.h"

namespace corvx {

// Maps a skin index, given directly or read from the preferences, to a newly made trace that
// shares no state with earlier ones. Index 0 has no case of its own and reaches the classic trace
// through the default branch, as do negative indices and those above 10.
std::shared_ptr<FingerTrace> FingerTraceFactory::Create(int32_t index) {
    switch (index) {
        case 1:
            return std::make_shared<BubbleFingerTrace>();
        case 2:
            return std::make_shared<LightningFingerTrace>();
        case 3:
            return std::make_shared<StarFingerTrace>();
        case 4:
            return std::make_shared<WinterFingerTrace>();
        case 5:
            return std::make_shared<RedFingerTrace>();
        case 6:
            return std::make_shared<EasterFingerTrace>();
        case 7:
            return std::make_shared<MimboBirthdayFingerTrace>();
        case 8:
            return std::make_shared<BackToSchoolFingerTrace>();
        case 9:
            return std::make_shared<AlphabetFingerTrace>();
        case 10:
            return std::make_shared<Easter2016FingerTrace>();
        default:
            return std::make_shared<ClassicFingerTrace>();
    }
}

std::shared_ptr<FingerTrace> FingerTraceFactory::CreateSelected() {
    // The default branch of Create also covers a stored index that matches no style, so no range
    // check is needed here.
    return Create(Preferences::GetIntForKey(PreferenceKeys::SelectedTrace));
}

}  // namespace corvx
