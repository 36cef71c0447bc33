// MatrixStack: row-vector composition with the newest transform acting first, rotations, skew and
// the saved stack.
#include <gtest/gtest.h>

#include "core/MatrixStack.h"

using namespace corvx;

namespace {

void ExpectPointNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4f) << actual;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f) << actual;
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f) << actual;
}

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << actual << " vs " << expected;
}

}  // namespace

TEST(MatrixStack, NewTransformActsFirstOnGeometry) {
    // As an element pre-draw does: move to the position, then rotate and scale about it.
    MatrixStack stack;
    stack.Translate(100, 50, 0);
    stack.RotateDegrees(90, 0, 0, 1);
    stack.Scale(2, 2, 1);
    // (1, 0) is scaled to (2, 0), rotated to (0, 2), then moved to (100, 52).
    ExpectPointNear(stack.ModelView.TransformPoint({1, 0, 0}), {100, 52, 0});
    EXPECT_EQ(stack.ModelView.at(3, 0), 100);  // translation in the fourth row
}

TEST(MatrixStack, TranslateAndScaleMatchMultiplyingInFront) {
    MatrixStack stack;
    stack.RotateDegrees(30, 0, 0, 1);
    Matrix before = stack.ModelView;
    stack.Translate(3, 4, 5);
    Matrix translate = Matrix::FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
    ExpectMatrixNear(stack.ModelView, translate * before);

    before = stack.ModelView;
    stack.Scale(2, 3, 4);
    Matrix scale = Matrix::FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
    ExpectMatrixNear(stack.ModelView, scale * before);
}

TEST(MatrixStack, RotationAxes) {
    auto rotated = [](float degrees, float ax, float ay, float az) {
        MatrixStack stack;
        stack.RotateDegrees(degrees, ax, ay, az);
        return stack.ModelView;
    };
    ExpectMatrixNear(rotated(90, 0, 0, -1), rotated(-90, 0, 0, 1));
    ExpectMatrixNear(rotated(30, 0, 0, 0), rotated(30, 0, 0, 1));  // z = 0 counts as +z
    // The general axis path agrees with the z-axis path and rotates about any other axis.
    ExpectMatrixNear(rotated(30, 0, 0.0f, 5), rotated(30, 0, 0, 1));
    ExpectMatrixNear(rotated(40, 1e-9f, 0, 2), rotated(40, 0, 0, 1));
    ExpectPointNear(rotated(90, 1, 0, 0).TransformPoint({0, 1, 0}), {0, 0, 1});
    ExpectPointNear(rotated(90, 0, 2, 0).TransformPoint({0, 0, 1}), {1, 0, 0});
}

// Quarter turns about z are exact: a picture turned half round still lies on the pixel grid as the
// rectangle it is (a tilt of a ten-thousandth of a pixel would keep it from being drawn as one).
TEST(MatrixStack, QuarterTurnsAreExact) {
    struct Case {
        float degrees, az;
        Vector3 point;  // where (300, 100) goes
    };
    for (const Case& c :
         {Case{90, 1, {-100, 300, 0}}, Case{180, 1, {-300, -100, 0}}, Case{270, 1, {100, -300, 0}},
          Case{-90, 1, {100, -300, 0}}, Case{90, -1, {100, -300, 0}}, Case{360, 1, {300, 100, 0}},
          Case{540, 1, {-300, -100, 0}}, Case{-180, 1, {-300, -100, 0}}}) {
        MatrixStack stack;
        stack.Translate(1000, 500, 0);
        stack.RotateDegrees(c.degrees, 0, 0, c.az);
        const Vector3 got = stack.ModelView.TransformPoint({300, 100, 0});
        EXPECT_EQ(got.X, 1000 + c.point.X) << c.degrees << " about " << c.az;
        EXPECT_EQ(got.Y, 500 + c.point.Y) << c.degrees << " about " << c.az;
    }
}

TEST(MatrixStack, SkewSlantsTheAxes) {
    MatrixStack equal;
    equal.Skew(25, 25);
    MatrixStack rotation;
    rotation.RotateDegrees(25, 0, 0, 1);
    ExpectMatrixNear(equal.ModelView, rotation.ModelView);

    MatrixStack slant;
    slant.Skew(45, 0);  // only the vertical axis leans
    ExpectPointNear(slant.ModelView.TransformPoint({1, 0, 0}), {1, 0, 0});
    ExpectPointNear(slant.ModelView.TransformPoint({0, 1, 0}), {-0.70710678f, 0.70710678f, 0});
}

TEST(MatrixStack, PushPopAndEmptyPop) {
    MatrixStack stack;
    stack.Pop();  // empty: nothing happens
    EXPECT_EQ(stack.ModelView, Matrix::Identity());
    stack.Translate(1, 2, 3);
    Matrix saved = stack.ModelView;
    stack.Push();
    stack.Scale(5, 5, 5);
    EXPECT_EQ(stack.SavedCount(), 1);
    stack.Pop();
    EXPECT_EQ(stack.ModelView, saved);
    EXPECT_EQ(stack.SavedCount(), 0);
    stack.Pop();
    EXPECT_EQ(stack.ModelView, saved);

    stack.Projection.at(0, 0) = 9;
    stack.LoadIdentity(false);
    EXPECT_EQ(stack.ModelView, Matrix::Identity());
    EXPECT_EQ(stack.Projection.at(0, 0), 9);
    stack.LoadIdentity(true);
    EXPECT_EQ(stack.Projection, Matrix::Identity());
}
