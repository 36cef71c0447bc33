// The attribute readers the loaders and the resource scan share, and what an anchor element reads as.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "levels/LevelAttributes.h"

using namespace corvx;

namespace {

// Checks how the text of level attributes turns into values, first through the bare boolean and
// integer readers, then through the grab record and the texture list it yields. Each table row is
// parsed into a small one-element document, and the node taken from it is handed to the reader
// under test. That node only points into the document, so it must not be used after its Element is
// gone.
struct Element {
    pugi::xml_document doc;
    // load_string parses its own copy of the text, so the temporary string may go once the call
    // returns.
    explicit Element(const std::string& attributes) { doc.load_string(("<e " + attributes + "/>").c_str()); }
    pugi::xml_node node() const { return doc.child("e"); }
};

TEST(LevelAttributes, TheTwoBooleanReadersDifferAsTheFormatSays) {
    struct Case {
        const char* text;
        bool plain;
        bool truthy;
    };
    // Both readers ignore case. Only PlainBool accepts surrounding spaces, and only Flag accepts
    // "1", so swapping one for the other changes how a level loads.
    const Case cases[] = {
        {"true", true, true},    {"TRUE", true, true},  {" true ", true, false}, {"1", false, true},
        {"false", false, false}, {"yes", false, false}, {"", false, false},      {"True", true, true},
    };
    for (const Case& c : cases) {
        const Element e(std::string("a='") + c.text + "'");
        EXPECT_EQ(LevelAttributes::PlainBool(e.node(), "a"), c.plain) << c.text;
        EXPECT_EQ(LevelAttributes::Flag(e.node(), "a", false), c.truthy) << c.text;
    }
    // With the attribute absent, PlainBool gives false while Flag gives the default it was passed.
    const Element none("");
    EXPECT_FALSE(LevelAttributes::PlainBool(none.node(), "a"));
    EXPECT_TRUE(LevelAttributes::Flag(none.node(), "a", true));
}

TEST(LevelAttributes, IntegersTakeASignAndWhiteSpaceButNoDecimalPoint) {
    // The whole text must be one number that fits: "150.5" gives 0, not 150, and 2147483648, one
    // past the largest int32_t, gives 0 rather than being clamped.
    const std::pair<const char*, int32_t> cases[] = {
        {"150", 150},
        {" -12 ", -12},
        {"+7", 7},
        {"150.5", 0},
        {"1e3", 0},
        {"", 0},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, value] : cases) {
        const Element e(std::string("n='") + text + "'");
        EXPECT_EQ(LevelAttributes::Integer(e.node(), "n"), value) << text;
    }
}

// Compares whole names, so "obj_hook_chain" in the list does not count as "obj_hook"; the texture
// table below depends on that.
bool Has(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(GrabElement, RadiusMinusOneInAnyNumberFormIsPreAttached) {
    for (const char* radius : {"-1", "-1.0", " -1 "}) {
        const Element e(std::string("radius='") + radius + "'");
        EXPECT_TRUE(GrabElement::Read(e.node()).IsPreAttached()) << radius;
    }
    EXPECT_TRUE(GrabElement::Read(Element("").node()).IsAutoRadius());  // no radius: radius 0
    // A gun anchor is not pre-attached even at radius -1.
    EXPECT_FALSE(GrabElement::Read(Element("radius='-1' gun='true'").node()).IsPreAttached());
}

TEST(GrabElement, AxeAndBombNumbersFallBackToTheCandyNumber) {
    const GrabElement bombed = GrabElement::Read(Element("bombed='1' candyNumber='4'").node());
    EXPECT_EQ(bombed.bombNumber, "4");
    EXPECT_FALSE(bombed.axeNumber);
    // An axeNumber of its own wins over candyNumber: 2 is kept, not 4.
    const GrabElement axed = GrabElement::Read(Element("axed='true' candyNumber='4' axeNumber='2'").node());
    EXPECT_EQ(axed.axeNumber, "2");
    EXPECT_FALSE(axed.bombNumber);
}

// Each row: the anchor's attributes, a texture its loader may ask for, and one it never asks for.
TEST(GrabElement, TexturesFollowTheLoadersChoiceOfParts) {
    struct Case {
        const char* attributes;
        const char* needed;
        const char* notNeeded;
    };
    // 'TRUE ' with its trailing space does not read as true here, so that anchor gets the chain
    // hook. A wheel or a moveLength keeps the plain hook even when breakable is false.
    const Case cases[] = {
        {"radius='-1'", "obj_hook", "obj_hook_chain"},
        {"radius='-1' breakable='false'", "obj_hook_chain", "obj_hook_auto_chain"},
        {"radius='-1.0' breakable='false'", "obj_hook_chain", "obj_hook_auto_chain"},
        // A chain whose rope was not built (its candy in a lantern) shows the plain hook.
        {"radius='-1' breakable='false'", "obj_hook", "obj_gun"},
        {"breakable='false'", "obj_hook_auto_chain", "obj_hook_chain"},
        {"radius='30' breakable='TRUE '", "obj_hook_auto_chain", "obj_hook_chain"},
        {"radius='30' breakable='1'", "obj_hook", "obj_vtl_chain"},
        {"radius='30' breakable='false' wheel='true'", "obj_hook", "obj_hook_chain"},
        {"radius='-1' breakable='false' moveLength='40'", "obj_hook", "obj_sticker"},
        {"radius='-1' gun='true' breakable='false'", "obj_gun", "obj_hook_chain"},
        {"radius='-1' kickable='true'", "obj_sticker", "obj_hook"},
        {"radius='-1' path='10,0,0,10'", "obj_bee", "obj_spider"},
        {"radius='-1' spider='true'", "obj_spider", "obj_bee"},
    };
    for (const Case& c : cases) {
        // The Element and the record are both destroyed when this statement ends, so the returned
        // views must refer to text that outlives them.
        const std::vector<std::string_view> names =
            GrabElement::Read(Element(c.attributes).node()).Textures();
        EXPECT_TRUE(Has(names, c.needed)) << c.attributes << " needs " << c.needed;
        EXPECT_FALSE(Has(names, c.notNeeded)) << c.attributes << " does not need " << c.notNeeded;
    }
}

}  // namespace
