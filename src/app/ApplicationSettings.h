// The application's settings: the current locale and the fixed table of feature switches.
#pragma once

#include <cstdint>
#include <string>

#include "core/FrameworkTypes.h"

namespace corvx {

enum class AppSettings : int32_t {
    APP_SETTING_INTERACTION_ENABLED = 0,
    APP_SETTING_MULTITOUCH_ENABLED = 1,
    APP_SETTING_STATUSBAR_HIDDEN = 2,
    APP_SETTING_MAIN_LOOP_TIMERED = 3,
    APP_SETTING_FPS_METER_ENABLED = 4,
    APP_SETTING_FPS = 5,
    APP_SETTING_ORIENTATION = 6,
    APP_SETTING_LOCALIZATION_ENABLED = 7,
    APP_SETTING_LOCALE = 8,
    APP_SETTING_RETINA_SUPPORT = 9,
    APP_SETTING_IPAD_RETINA_SUPPORT = 10,
    APP_SETTINGS_CUSTOM = 11,
};

class ApplicationSettings : public FrameworkTypes {
public:
    // The current locale code; set at launch and by the menu's language choice.
    std::string Locale;

    // The switch's value; false for a setting without an entry in the table.
    static bool GetBool(AppSettings setting);
};

}  // namespace corvx
