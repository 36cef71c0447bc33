// Atlas images for the animation tests: each a frame list of equal 30x40 quads in a row, written to a
// temporary content folder and known to a fake asset platform, so textures load by resource name.
#pragma once

#include <memory>
#include <string>

#include "content/ResourceMgr.h"
#include "support/FakeAssetPlatform.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {

class AtlasSheets {
public:
    AtlasSheets() { ResourceMgr::Shared(std::make_shared<ResourceMgr>()); }
    ~AtlasSheets() { ResourceMgr::Shared(nullptr); }

    void Add(const std::string& name, int frames) {
        std::string json = R"({"frames":[)";
        for (int i = 0; i < frames; ++i)
            json += (i ? "," : "") + std::string(R"({"frame":{"x":)") + std::to_string(i * 30) +
                    R"(,"y":0,"w":30,"h":40}})";
        json += "]}";
        content.Write("images/" + name + ".json", json);
        platform->AddImage("images/" + name, frames * 30, 40);
    }
    // The classic monster's sheets with the frame counts the game's content has.
    void AddMonsterSheets() {
        Add("char_animations", 84);
        Add("char_animations2", 77);
        Add("char_animations3", 13);
        Add("char_animations_sleeping", 7);
        Add("char_greeting_xmas", 34);
        Add("char_idle_xmas", 62);
        Add("char_animations_hollin", 40);
        Add("char_animations_vantrel", 54);
        Add("fx_sleep", 1);
    }

    TempContentFolder content;
    ScopedFakeAssetPlatform platform;
};

}  // namespace corvx::testing
