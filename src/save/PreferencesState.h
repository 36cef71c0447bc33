// The process-wide tables and marks behind Preferences, shared by its source files only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
    // The busy save folder was logged; cleared by the next save that gets through.
    bool folderBusyLogged = false;
    // The write under way is the last one (a forced update): it goes ahead while another program holds
    // the folder's lock.
    bool writeEvenIfLocked = false;
    // The last save was given up and nothing has been written since: the progress lives in memory only.
    // Each later change (and the last save at the end) tries once more; a success ends it.
    bool saveFailing = false;
    // What the player is told once a failing spell: where saving fails and why; taken by the menu.
    std::optional<std::string> saveFailedNotice;
    // Milliseconds of the monotonic clock before which an unforced retry waits.
    int64_t nextSaveRetryTime = 0;
    // Slot files read under a name other than their slot's own, removed once the own file is written.
    std::map<int32_t, std::vector<std::string>> oldSlotFiles;
    // The last load found the global file or a slot file; without any, a start is a first start.
    bool anyFileFound = false;
    // Former save folders whose carrying over was logged (once a process, however often it loads).
    std::set<std::string> carryLogged;
    // The file and key of each saved value whose dropping or clamping was logged (once a process too).
    std::set<std::pair<std::string, std::string>> valueLogged;
    // Star totals per slot while a StarTotalsSnapshot lives.
    std::optional<std::map<int32_t, int32_t>> starTotals;

    static PreferencesState& Get();
};

}  // namespace corvx
