// The bounded walk of level documents: document order, and a refusal instead of a stack overflow for
// documents nested far too deep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelResourceScanner.h"
#include "levels/LevelXmlWalk.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::ScopedLogCapture;

namespace {

std::string Nested(std::size_t depth, const std::string& inner) {
    std::string text;
    text.reserve(depth * 17 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += "<layer>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += "</layer>";
    return text;
}

std::vector<std::string> Names(const pugi::xml_node& start, std::size_t maxDepth = LevelXmlWalk::MaxDepth) {
    std::vector<std::string> names;
    LevelXmlWalk::VisitElements(
        start, "t.xml", [&](const pugi::xml_node& e) { names.emplace_back(e.name()); }, maxDepth);
    return names;
}

TEST(LevelXmlWalk, VisitsEveryElementInDocumentOrderSkippingText) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<map><a><b/>text<!--c--><c><d/></c></a><e/></map>"));
    EXPECT_EQ(Names(doc.document_element()), (std::vector<std::string>{"map", "a", "b", "c", "d", "e"}));
    // A walk that starts inside the document stays below its start.
    EXPECT_EQ(Names(doc.document_element().child("a")), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(LevelXmlWalk, ElementsBelowTheLimitAreLeftOutAndTheFileIsNamed) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(("<map>" + Nested(3, "<bomb/>") + "<pump/></map>").c_str()));
    ScopedLogCapture log;
    // map (1), three layers (2-4), bomb (5): a limit of 4 keeps the bomb out but the pump in.
    EXPECT_EQ(Names(doc.document_element(), 4),
              (std::vector<std::string>{"map", "layer", "layer", "layer", "pump"}));
    EXPECT_TRUE(log->Contains("t.xml", "LevelTooDeep"));
    EXPECT_EQ(Names(doc.document_element(), 5).size(), 6u);
}

TEST(LevelXmlWalk, AScanOfFiftyThousandNestedLayersIsRefusedNotOverflowed) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(("<map><bomb/>" + Nested(50000, "<pump/>") + "</map>").c_str()));
    ScopedLogCapture log;
    const std::vector<std::string> names =
        LevelResourceScanner::GetRequiredResources(doc.document_element(), 0, "maps/deep.xml");
    EXPECT_NE(std::find(names.begin(), names.end(), "obj_bomb"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "obj_pump"), names.end());
    int refusals = 0;
    for (const auto& entry : log->Entries()) refusals += entry.eventName == "LevelTooDeep";
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(log->Contains("maps/deep.xml", "LevelTooDeep"));
}

}  // namespace
