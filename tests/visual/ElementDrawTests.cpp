// What nested elements hand the render backend: where their geometry lands after the transforms, the
// colour each draws in, the blend state around them and the balance of the matrix stack.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/IRenderBackend.h"
#include "platform/PlatformServices.h"
#include "support/RecordingRenderBackend.h"
#include "visual/BaseElement.h"
#include "visual/ElementProbes.h"

namespace corvx {
namespace {

using testing::Journal;
using testing::Probe;
using testing::RenderCall;
using testing::ScopedRecordingBackend;

// The corner `k` (tl, tr, bl, br) of a probe's strip as it lands on the target.
Vector Corner(const RenderCall& call, int k) {
    // The recorded vertex is still in the element's own placement (drawX, drawY). Applying the
    // model-view matrix stored with the same call adds the scale, rotation and translation in
    // force at that moment. The index follows the order of the strip in Probe::Draw, and at()
    // throws for an index outside it.
    const Vector3 p = call.modelView.TransformPoint(call.colorVertices.at(k).position);
    return {p.X, p.Y};
}

// Compares with a tolerance because rotated and skewed corners come out of float sines and cosines
// and rarely land on the exact number.
void ExpectNear(Vector actual, Vector expected, const std::string& what) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3) << what;
}

// gtest builds a new fixture for each test, so calls, matrices and journal entries do not carry
// over from one test to the next.
class ElementDrawTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    // The result holds pointers to recorded calls, so a test asks for it again after every
    // ClearCalls instead of keeping the earlier vector.
    std::vector<const RenderCall*> Strips() { return backend->Find("DrawTriangleStrip"); }

    // A finished draw must leave nothing behind: each saved matrix popped, the model view back at
    // identity and the colour back at opaque white. A missing or an extra pop in any element of
    // the tree shows up here.
    void ExpectStackBalanced() {
        EXPECT_EQ(backend->Matrices.SavedCount(), 0);
        EXPECT_EQ(backend->Matrices.ModelView, Matrix::Identity());
        EXPECT_EQ(backend->CurrentColor, Color::White);
    }
};

// The unturned places add up from the root. Its centre is (10 + 100, 20 + 50) = (110, 70); the
// child's x of 5 makes that (115, 70), and half the child's size (25, 20) is taken off, giving
// (90, 50). The grandchild's corner sits on the child's corner (140, 90), less its own 10 x 10,
// giving (130, 80).
TEST_F(ElementDrawTest, NestedAnchorsAndARotatedParentPlaceTheGeometry) {
    auto root = Probe::Make("root", journal, 200, 100);
    root->x = 10;
    root->y = 20;
    auto child = Probe::Make("child", journal, 50, 40);
    child->parentAnchor = Anchor::Center;
    child->anchor = Anchor::Center;
    child->x = 5;
    auto grandChild = Probe::Make("grandChild", journal, 10, 10);
    grandChild->parentAnchor = Anchor::BottomRight;
    grandChild->anchor = Anchor::BottomRight;
    root->AddChild(child);
    child->AddChild(grandChild);

    // One call draws the whole tree. A probe sends its strip before PostDraw goes on to its
    // children, so the strips come out parent first: root, child, grandChild.
    root->Draw();
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 3u);
    ExpectNear(Corner(*strips[0], 0), {10, 20}, "root");
    ExpectNear(Corner(*strips[1], 0), {90, 50}, "child: centre of root minus its half size");
    ExpectNear(Corner(*strips[2], 0), {130, 80}, "grandChild: bottom-right of child");
    ExpectStackBalanced();

    // A quarter turn of the child turns its subtree about the child's centre (115, 70), clockwise on
    // a y-down screen.
    backend->ClearCalls();
    child->rotation = 90;
    root->Draw();
    strips = Strips();
    ASSERT_EQ(strips.size(), 3u);
    ExpectNear(Corner(*strips[0], 0), {10, 20}, "root is not turned");
    // The offset (-25, -20) from the centre (115, 70) turns into (20, -25).
    ExpectNear(Corner(*strips[1], 0), {135, 45}, "child's top-left");
    // The grandchild has no rotation of its own but turns with the child's matrix: its offset (15,
    // 10) from (115, 70) becomes (-10, 15).
    ExpectNear(Corner(*strips[2], 0), {105, 85}, "grandChild's top-left");
    ExpectNear(Corner(*strips[2], 3), {95, 95}, "grandChild's bottom-right");
    ExpectStackBalanced();
}

TEST_F(ElementDrawTest, TranslationActsBeforeTheScaleAboutTheRotationCentre) {
    auto e = Probe::Make("e", journal, 10, 10);
    e->scaleX = e->scaleY = 2;
    e->Draw();
    // The centre of the 10 x 10 element is (5, 5), so the corner (0, 0) goes to 5 - 5 * 2 = -5 and
    // (10, 10) to 15.
    ExpectNear(Corner(*Strips()[0], 0), {-5, -5}, "scaled about the centre");
    ExpectNear(Corner(*Strips()[0], 3), {15, 15}, "scaled about the centre");

    backend->ClearCalls();
    e->rotationCenterX = 5;  // centre (10, 5)
    e->translateX = 100;
    e->Draw();
    // The corner moves to (100, 0) first, which is (90, -5) from the centre (10, 5), and that
    // distance is then doubled to give (190, -5). Scaling first and moving afterwards would give x
    // = 90 instead.
    ExpectNear(Corner(*Strips()[0], 0), {10 + 90 * 2, 5 - 5 * 2}, "moved, then scaled");

    backend->ClearCalls();
    // Scale and translation go back to neutral so that the skew alone moves the corner;
    // rotationCenterX keeps its 5 from the step above.
    e->scaleX = e->scaleY = 1;
    e->skewX = 45;
    e->translateX = 0;
    e->Draw();
    // Skewing about the centre (10, 5) slants the vertical axis: (-10, -5) from it becomes
    // (-10 + 5 sin 45°, -5 cos 45°).
    ExpectNear(Corner(*Strips()[0], 0), {3.5355f, 1.4645f}, "skewed top-left");
    ExpectStackBalanced();
}

TEST_F(ElementDrawTest, ColoursReplaceRatherThanMultiply) {
    struct Case {
        RGBAColor childColor;
        bool fullTint;
        Color expected;
    };
    // The three cases are a half-transparent red without full tint, where just the alpha reaches
    // the renderer and the colour stays white; the same red with full tint; and an opaque white
    // child, which sets nothing and so shows the parent's blue. An alpha of 0.5 becomes 127
    // because 127.5 is cut off, not rounded.
    for (const Case& c :
         {Case{{1, 0, 0, 0.5f}, false, {255, 255, 255, 127}}, Case{{1, 0, 0, 0.5f}, true, {255, 0, 0, 127}},
          Case{{1, 1, 1, 1}, false, {0, 0, 255, 255}}}) {
        backend->ClearCalls();
        auto parent = Probe::Make("parent", journal);
        parent->color = {0, 0, 1, 1};
        parent->fullColorTint = true;
        auto tinted = Probe::Make("tinted", journal);
        tinted->color = c.childColor;
        tinted->fullColorTint = c.fullTint;
        auto white = Probe::Make("white", journal);
        parent->AddChild(tinted);
        parent->AddChild(white);

        parent->Draw();
        auto strips = Strips();
        ASSERT_EQ(strips.size(), 3u);
        EXPECT_EQ(strips[0]->currentColor, (Color{0, 0, 255, 255}));
        EXPECT_EQ(strips[1]->currentColor, c.expected);
        // After a coloured sibling the renderer is back to opaque white, not to the parent's colour;
        // an opaque white child inherits whatever is set.
        const bool siblingReset = !(c.childColor == RGBAColor{1, 1, 1, 1});
        EXPECT_EQ(strips[2]->currentColor, siblingReset ? Color::White : (Color{0, 0, 255, 255}));
        ExpectStackBalanced();
    }
}

// With both switches off the parent's own strip is still moved and faded, but the child draws with
// neither. The translation lives in the matrix and not in drawX, so the child's place stays at 0.
TEST_F(ElementDrawTest, ChildrenCanBeDrawnOutsideTheParentsTransformAndColour) {
    auto parent = Probe::Make("parent", journal);
    parent->translateX = 100;
    parent->color = {1, 1, 1, 0.5f};
    parent->passTransformationsToChildren = false;
    parent->passColorToChildren = false;
    parent->AddChild(Probe::Make("child", journal));
    parent->Draw();
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 2u);
    ExpectNear(Corner(*strips[0], 0), {100, 0}, "parent");
    EXPECT_EQ(strips[0]->currentColor, (Color{255, 255, 255, 127}));
    ExpectNear(Corner(*strips[1], 0), {0, 0}, "child");
    EXPECT_EQ(strips[1]->currentColor, Color::White);
    ExpectStackBalanced();
}

TEST_F(ElementDrawTest, BlendingModesHoldWhileTheSubtreeDrawsAndAreThenRestored) {
    struct Case {
        int mode;
        std::vector<std::string> factors;  // empty: unchanged
        bool blending;
    };
    for (const Case& c :
         {Case{-1, {}, true}, Case{0, {"770", "771"}, true}, Case{1, {"1", "771"}, true},
          Case{2, {"770", "1"}, true}, Case{3, {"1", "1"}, true}, Case{4, {}, false}, Case{7, {}, true}}) {
        backend->ClearCalls();
        // Gives every case a known pair to return to. The calls are cleared again afterwards so
        // that this one is not counted among those of the draw.
        Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
        backend->ClearCalls();
        auto parent = Probe::Make("parent", journal);
        parent->blendingMode = c.mode;
        parent->AddChild(Probe::Make("child", journal));
        parent->Draw();

        auto strips = Strips();
        ASSERT_EQ(strips.size(), 2u);
        // Looks at the child's strip, not the parent's, to show that the mode still holds while
        // the subtree draws.
        EXPECT_EQ(strips[1]->blendingEnabled, c.blending) << c.mode;
        auto blends = backend->Find("SetBlendFunc");
        if (c.factors.empty()) {
            // Nothing set, or the saved factors set back unchanged.
            for (const RenderCall* call : blends)
                EXPECT_EQ(call->args, (std::vector<std::string>{"770", "1"}));
        } else {
            // One call sets the mode's pair and one brings the saved pair back. Mode 2 asks for
            // the pair already in force and still makes both calls.
            ASSERT_EQ(blends.size(), 2u) << c.mode;
            EXPECT_EQ(blends[0]->args, c.factors);
            EXPECT_EQ(blends[1]->args, (std::vector<std::string>{"770", "1"}));
        }
        EXPECT_TRUE(backend->BlendingEnabled);
        // The renderer's own record of the factors has to agree with what the backend was last
        // told.
        EXPECT_EQ(Renderer::blendSrc, Renderer::SRC_ALPHA);
        EXPECT_EQ(Renderer::blendDst, Renderer::ONE);
    }
}

TEST_F(ElementDrawTest, ATransformSwitchedOnDuringDrawDoesNotPopTheParentsMatrix) {
    // Spinner sends no strip of its own, so the two strips found below belong to the parent and
    // the sibling.
    class Spinner : public Probe {
    public:
        using Probe::Probe;
        void Draw() override {
            PreDraw();
            rotation += 30;  // animated from inside its draw; no matrix was pushed for it this frame
            PostDraw();
        }
    };
    auto parent = Probe::Make("parent", journal);
    // A scaled parent has a matrix that differs from identity. If PostDraw judged by the new
    // rotation whether to pop, it would take this matrix away and the sibling would draw at its
    // plain size.
    parent->scaleX = parent->scaleY = 2;
    parent->AddChild(std::make_shared<Spinner>("spinner", journal));
    parent->AddChild(Probe::Make("sibling", journal));
    parent->Draw();
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[1]->modelView, strips[0]->modelView) << "the sibling keeps the parent's scale";
    ExpectStackBalanced();
}

TEST_F(ElementDrawTest, WithoutABackendDrawingOnlyPlacesTheElements) {
    PlatformServices::RenderBackend.reset();
    auto parent = Probe::Make("parent", journal, 100, 100);
    // Rotation, colour and blending mode would each change render state if a backend were there.
    // The flags checked at the end must stay false, or a later PostDraw would undo something that
    // was never done.
    parent->rotation = 10;
    parent->color = {1, 0, 0, 1};
    parent->blendingMode = BaseElement::BLENDING_OFF;
    auto child = Probe::Make("child", journal);
    child->parentAnchor = Anchor::Center;
    parent->AddChild(child);
    parent->Draw();
    // Half of the parent's width. The rotation does not enter drawX, since it belongs to the
    // matrix.
    EXPECT_FLOAT_EQ(child->drawX, 50);
    EXPECT_FALSE(parent->matrixPushed);
    EXPECT_FALSE(parent->blendingSwitchedOff);
}

}  // namespace
}  // namespace corvx
