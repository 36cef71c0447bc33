// Tests of the default viewport and projection taken from the current screen layout.
#include "graphics/GLCanvas.h"

#include <gtest/gtest.h>

#include "core/ScreenPresentation.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::ScopedRecordingBackend;

// The surface size set through ScreenPresentation is static and outlives a test, so the fixture
// puts it back to 2560 by 1440 after each one, even when an ASSERT ends the body early.
class GLCanvasTest : public ::testing::Test {
protected:
    void TearDown() override { ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f); }
};

TEST_F(GLCanvasTest, SurfacePropertiesFollowTheLayout) {
    ScreenPresentation::SetSurfaceSize(1921, 1081, 1.0f);
    EXPECT_EQ(GLCanvas::XOffset(), 0);
    EXPECT_EQ(GLCanvas::YOffset(), 0);
    EXPECT_EQ(GLCanvas::BackingWidth(), 1921);
    EXPECT_EQ(GLCanvas::BackingHeight(), 1081);
}

TEST_F(GLCanvasTest, DefaultProjectionMapsTheViewOntoTheSurface) {
    // The view keeps its height of 1440, so one view unit covers 1080 / 1440 = 0.75 pixels and the
    // width is 2560 / 0.75.
    ScreenPresentation::SetSurfaceSize(2560, 1080, 1.0f);  // view 3413.33 by 1440
    ScopedRecordingBackend backend;
    // A leftover translation, so that the identity check below proves the model-view was reset.
    backend->Matrices.Translate(5.0f, 5.0f, 0.0f);
    GLCanvas::SetDefaultProjection();

    ASSERT_EQ(backend->Count("SetViewport"), 1);
    EXPECT_EQ(backend->Last("SetViewport").args, (std::vector<std::string>{"0", "0", "2560", "1080"}));
    EXPECT_FALSE(backend->ProjectionMode);
    EXPECT_EQ(backend->Matrices.ModelView, Matrix::Identity());

    // Design corners land on the clip-space corners: (0, 0) top-left, (vw, vh) bottom-right.
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    const Matrix& projection = backend->Matrices.Projection;
    const Vector3 topLeft = projection.TransformPoint({0.0f, 0.0f, 0.0f});
    const Vector3 bottomRight = projection.TransformPoint({view.w, view.h, 0.0f});
    EXPECT_FLOAT_EQ(topLeft.X, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.Y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.X, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.Y, -1.0f);
    // Row 3 holds the translation, so depth becomes 0.5 - 0.5 * z: z = 1 lands on 0, z = 0 on 0.5
    // and z = -1 on 1.
    EXPECT_FLOAT_EQ(projection.at(2, 2), -0.5f);
    EXPECT_FLOAT_EQ(projection.at(3, 2), 0.5f);
}

}  // namespace
}  // namespace corvx
