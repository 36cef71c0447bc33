// A clean application frame for each test: every process-wide slot of the frame back to its start
// state, the preferences in a fresh temporary folder, and fakes of the host's platform services.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ICursorService.h"
#include "platform/IRichPresence.h"
#include "platform/IUpdateService.h"
#include "save/PreferencesFixture.h"
#include "screens/ViewController.h"
#include "visual/BaseElement.h"

namespace corvx::testing {

// Puts the lifecycle, the application's slots, the timers, the resource and sound managers, the asset
// platform, the platform services, the preferences, the packs, the playtest session, the menu theme,
// the season and the screen layout back to their start state.
void ResetFrameState();

class RecordingRichPresence : public IRichPresence {
public:
    void Setup() override { ++setupCalls; }
    void MenuPresence() override { ++menuCalls; }
    void SetLevelPresence(int32_t, int32_t, int32_t stars, bool, const std::optional<std::string>&,
                          std::optional<int32_t>, std::optional<int32_t>) override {
        ++levelCalls;
        starsTold.push_back(stars);
    }
    int setupCalls = 0;
    int menuCalls = 0;
    int levelCalls = 0;
    std::vector<int32_t> starsTold;  // per level call
};

class RecordingUpdateService : public IUpdateService {
public:
    void StartIfNeeded() override { ++startCalls; }
    bool TryConsumeUpdate(UpdateInfo&) override { return false; }
    int startCalls = 0;
};

class RecordingCursor : public ICursorService {
public:
    void Visible(bool visible) override { shown.push_back(visible); }
    void ResetInput() override { ++resets; }
    std::vector<bool> shown;
    int resets = 0;
};

// An element that accepts every touch and writes "down", "up" or "move" with the position.
class TouchRecorder : public BaseElement {
public:
    bool OnTouchDownXY(float x, float y) override { return Note("down", x, y); }
    bool OnTouchUpXY(float x, float y) override { return Note("up", x, y); }
    bool OnTouchMoveXY(float x, float y) override { return Note("move", x, y); }
    std::vector<std::string> touches;

private:
    bool Note(const char* kind, float x, float y) {
        touches.push_back(std::string(kind) + " " + FormatFloat(x) + "," + FormatFloat(y));
        return true;
    }
};

// A screen with two views, each holding a touch recorder; the first is shown on activation, the
// second at the next update once asked for. It handles back and pointer moves.
class TwoViewScreen : public ViewController {
public:
    explicit TwoViewScreen(ViewController* parentController) : ViewController(parentController) {
        for (int id : {1, 2}) {
            views[id] = std::make_shared<View>();
            recorders[id] = std::make_shared<TouchRecorder>();
            views[id]->AddChild(recorders[id]);
        }
    }
    void Activate() override {
        ViewController::Activate();
        ShowView(1);
    }
    void Update(float delta) override {
        ViewController::Update(delta);
        if (switchAtNextUpdate) ShowView(2);
        switchAtNextUpdate = false;
    }
    bool BackButtonPressed() override { return ++backs, true; }
    bool MouseMoved(float, float) override { return true; }

    std::map<int, std::shared_ptr<TouchRecorder>> recorders;
    bool switchAtNextUpdate = false;
    int backs = 0;
};

// Resets the frame before and after each test, with the preference files in a temporary folder.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& SaveFolder() const { return saves_.Path(); }

private:
    TempFolder saves_;
};

}  // namespace corvx::testing
