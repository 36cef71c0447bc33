// What the game screen and its scene need of the level being played: the save slot, pack and level it
// belongs to, its document and the resources loaded for it, and the playtest link (the level file named
// on the command line, read again when it changes). The root controller answers it; the game screen
// finds it in its parent.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/ContentPaths.h"

namespace corvx {

class ILevelSession {
public:
    // What a poll of the playtest file found.
    enum class PlaytestChangeKind { None, Rejected, Instant, LoadingScreen };
    struct PlaytestChange {
        PlaytestChangeKind kind = PlaytestChangeKind::None;
        XmlContent document;  // the new level for Instant and LoadingScreen
        std::string reason;   // why the changed file was refused (Rejected)
    };

    virtual ~ILevelSession() = default;

    virtual int32_t CurrentSaveSlot() const = 0;
    virtual int32_t CurrentPack() const = 0;
    virtual int32_t CurrentLevel() const = 0;
    // The level came from the map picker rather than the pack's list.
    virtual bool MapPickerMode() const = 0;
    // The level moves on within the pack: its number and file name.
    virtual void MoveToLevel(int32_t level, const std::string& mapName) = 0;
    virtual const XmlContent& CurrentLevelDocument() const = 0;
    virtual std::optional<std::string> CurrentMapName() const = 0;
    // A document to play next; the next level build or the loading screen takes it.
    virtual void ReplaceLevelDocument(XmlContent document) = 0;
    // Loads the resources a level document needs at once and makes it the current level.
    virtual void PrepareMapAndEnsureResources(const XmlContent& document,
                                              const std::optional<std::string>& name) = 0;

    // ---- Playtest
    virtual bool PlaytestActive() const = 0;
    // Reads the playtest level file; a refusal is reported (standard error and the log) and answers false.
    virtual bool TryLoadPlaytestLevel(XmlContent& document) = 0;
    // Starts watching the playtest file (when there is one and no watch runs); StopPlaytestWatch ends it.
    virtual void StartPlaytestWatch() = 0;
    virtual void StopPlaytestWatch() = 0;
    // Polls the watch: None while nothing changed (or the file is still being written), Rejected when
    // the changed file was refused (reported; the reason in the change), else how the new level can be
    // shown.
    virtual PlaytestChange TakePlaytestChange() = 0;
    // The playtest level was built (`refusal` empty) or refused by the level build (its reason). A
    // level refused before it was ever played ends the run; one refused after a change of the file is
    // shown with its reason by the level screen.
    virtual void PlaytestLevelBuilt(const std::string& refusal) { (void)refusal; }

    // ---- Greeting
    // Whether the monster greets in the level the menu just opened; asking clears it.
    virtual bool TakeGreetingRequest() { return false; }
};

}  // namespace corvx
