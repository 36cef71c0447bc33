// The level-start question of the lanterns: only a lantern the object walk builds, named exactly
// "lantern", with "candyCaptured" reading true, starts the candy inside.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "levels/LevelCandyStart.h"

namespace corvx {
namespace {

TEST(LevelCandyStart, OnlyABuiltLanternSayingTrueStartsTheCandyInside) {
    struct Case {
        std::string objects;
        bool inside;
    };
    for (const Case& c : {Case{R"(<lantern candyCaptured="true"/>)", true},
                          Case{R"(<lantern/><lantern candyCaptured=" TRUE "/>)", true},
                          Case{R"(<lantern candyCaptured="yes"/><lantern candyCaptured="1"/>)", false},
                          Case{R"(<Lantern candyCaptured="true"/>)", false},
                          Case{R"(<group><lantern candyCaptured="true"/></group>)", false},
                          Case{R"(<sock candyCaptured="true"/>)", false}, Case{"", false}}) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(
            ("<level><layer name=\"objects\">" + c.objects + "</layer></level>").c_str()));
        EXPECT_EQ(LevelCandyStart::InLantern(document.document_element()), c.inside) << c.objects;
    }
}

}  // namespace
}  // namespace corvx
