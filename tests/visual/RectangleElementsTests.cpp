// The two rectangle elements: what they hand the render backend and the colour they leave behind.
#include <gtest/gtest.h>

#include "support/RecordingRenderBackend.h"
#include "visual/ColorRect.h"
#include "visual/RectangleElement.h"

namespace corvx {
namespace {

using testing::ScopedRecordingBackend;

TEST(ColorRect, FillsItsBoundsInItsFillColourInsideItsTransform) {
    ScopedRecordingBackend backend;
    auto rect = std::make_shared<ColorRect>();
    rect->x = 10;
    rect->y = 20;
    rect->width = 30;
    rect->height = 40;
    rect->fillColor = {1, 0, 0, 0.5f};
    rect->translateX = 5;
    rect->Draw();

    // The vertices hold the untranslated bounds, from (10, 20) to (10 + 30, 20 + 40); the
    // translation of 5 shows up only in the model-view matrix.
    const auto& strip = backend->Last("DrawTriangleStrip");
    ASSERT_EQ(strip.colorVertices.size(), 4u);
    EXPECT_EQ(strip.colorVertices[0].position, (Vector3{10, 20, 0}));
    EXPECT_EQ(strip.colorVertices[3].position, (Vector3{40, 60, 0}));
    EXPECT_EQ(strip.colorVertices[0].color, (RGBAColor{1, 0, 0, 0.5f}.ToColor()));
    EXPECT_FLOAT_EQ(strip.modelView.at(3, 0), 5);
    // Zero saved matrices means that the push made for the translation was popped again; a
    // leftover would shift whatever is drawn next.
    EXPECT_EQ(backend->Matrices.SavedCount(), 0);
}

TEST(RectangleElement, SolidFillsAndOutlinedTracesInTheElementsColourThenResetsTheColour) {
    for (bool solid : {true, false}) {
        // A new backend for each mode starts the call counts at zero, so the count of 1 below
        // belongs to this mode alone.
        ScopedRecordingBackend backend;
        auto rect = std::make_shared<RectangleElement>();
        rect->width = 30;
        rect->height = 40;
        rect->solid = solid;
        rect->color = {0, 1, 0, 1};
        rect->fullColorTint = true;
        rect->Draw();

        const std::string drawn = solid ? "DrawTriangleStrip" : "DrawLineStrip";
        ASSERT_EQ(backend->Count(drawn), 1) << backend->Summary();
        const auto& call = backend->Last(drawn);
        ASSERT_FALSE(call.colorVertices.empty());
        EXPECT_EQ(call.colorVertices[0].color, (Color{0, 255, 0, 255}));
        // The colour is shared renderer state, so it must be white again or the next element would
        // be drawn tinted.
        EXPECT_EQ(backend->CurrentColor, Color::White);
    }
}

}  // namespace
}  // namespace corvx
