// The process-wide tables and marks behind Preferences, shared by its source files only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "save/Preferences.h"

namespace corvx {

struct PreferencesState {
    PreferenceTable globalValues;
    // One table per save slot, indexed by slot number; grows on demand and never shrinks.
    std::vector<PreferenceTable> boxData;
    // Slot numbers whose table changed since its file was last written.
    std::set<int32_t> dirtyBoxes;
    bool globalDirty = false;
    // Failed save attempts in a row.
    int32_t saveRetryCount = 0;
    // Milliseconds of the monotonic clock before which an unforced retry waits.
    int64_t nextSaveRetryTime = 0;
    // Slot files read under a name other than their slot's own, removed once the own file is written.
    std::map<int32_t, std::vector<std::string>> oldSlotFiles;
    // The last load found the global file or a slot file; without any, a start is a first start.
    bool anyFileFound = false;

    static PreferencesState& Get();
};

}  // namespace corvx
