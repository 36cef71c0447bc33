// A started engine with the headless pictures and the given packs, for tests that build menu views or
// the level box.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/RootController.h"
#include "content/PackConfig.h"
#include "core/LanguageHelper.h"
#include "menus/MenuController.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"

namespace corvx::testing {

// Starts an engine on the test's packs and drives one menu at a time over it. A test calls one of
// the start methods first, because Open builds the menu on the root controller they store in
// `root`; Run then updates the menu that Open left in `menu`.
class MenuFixture : public FrameTest {
protected:
    // Packs: unlock stars, level count, save slot; covers of the first content pack.
    void StartWith(const std::vector<std::tuple<int32_t, int32_t, int32_t>>& packs) {
        std::vector<PackDefinition> definitions;
        for (const auto& [unlock, levels, slot] : packs)
            definitions.push_back({unlock, levels, slot, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}});
        StartWithPacks(std::move(definitions));
    }
    void StartWithPacks(std::vector<PackDefinition> definitions) {
        // The packs are replaced before the engine starts, so start-up already runs with the
        // test's set.
        PackConfig::ReplacePacks(std::move(definitions));
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), audio, 2560, 1440,
                                  Language::LANGEN, 1);
        root = Application::CurrentRootController();
    }
    void TearDown() override {
        // The menu is disposed of before the base fixture tears down, while `root`, which it was
        // built on, is still held.
        if (menu) menu->Dispose();
        menu.reset();
        FrameTest::TearDown();
    }
    std::shared_ptr<MenuController> Open(int32_t view = MenuController::MainMenuView) {
        if (menu) menu->Dispose();
        menu = std::make_shared<MenuController>(root.get());
        menu->firstView = view;
        menu->Activate();
        return menu;
    }
    void Run(float seconds) {
        // Whole steps only: Run(0.05f) makes four updates, at t = 0, 0.016, 0.032 and 0.048, and
        // so advances the menu by 0.064 seconds. Zero makes none.
        for (float t = 0; t < seconds; t += 0.016f) menu->Update(0.016f);
    }

    std::shared_ptr<FakeAudioBackend> audio = std::make_shared<FakeAudioBackend>(CORVX_CONTENT_DIR);
    std::shared_ptr<RootController> root;
    std::shared_ptr<MenuController> menu;
};

}  // namespace corvx::testing
