// The feature switch table.
#include "app/ApplicationSettings.h"

#include <map>

namespace corvx {

// Answers from a constant table built on the first call. A setting with no entry, such as
// APP_SETTING_FPS or APP_SETTING_LOCALE, reads as false, so a caller cannot tell it from a switch
// that is listed as off.
bool ApplicationSettings::GetBool(AppSettings setting) {
    static const std::map<AppSettings, bool> table{
        {AppSettings::APP_SETTING_INTERACTION_ENABLED, true},
        {AppSettings::APP_SETTING_MULTITOUCH_ENABLED, true},
        {AppSettings::APP_SETTING_STATUSBAR_HIDDEN, true},
        {AppSettings::APP_SETTING_MAIN_LOOP_TIMERED, true},
        {AppSettings::APP_SETTING_FPS_METER_ENABLED, true},
        {AppSettings::APP_SETTING_LOCALIZATION_ENABLED, true},
        {AppSettings::APP_SETTING_RETINA_SUPPORT, false},
        {AppSettings::APP_SETTING_IPAD_RETINA_SUPPORT, false},
    };
    const auto found = table.find(setting);
    return found != table.end() && found->second;
}

}  // namespace corvx
