// Measuring the painted area of element trees.
#include "visual/DesignExtent.h"

#include <gtest/gtest.h>

#include "visual/Image.h"
#include "visual/RectangleElement.h"
#include "visual/Text.h"

namespace corvx {
namespace {

template <typename T>
std::shared_ptr<T> Placed(float x, float y, int w, int h) {
    auto e = std::make_shared<T>();
    e->x = x;
    e->y = y;
    e->width = w;
    e->height = h;
    // With this anchor an element's position counts from its parent's top-left corner, so nested
    // offsets simply add up.
    e->parentAnchor = Anchor::TopLeft;
    return e;
}

TEST(DesignExtent, WhatPaints) {
    class FancyRectangle : public RectangleElement {};
    class FancyImage : public Image {};
    EXPECT_TRUE(DesignExtent::Paints(std::make_shared<Image>().get()));
    EXPECT_TRUE(DesignExtent::Paints(std::make_shared<FancyImage>().get()));
    EXPECT_TRUE(DesignExtent::Paints(std::make_shared<Text>().get()));
    EXPECT_TRUE(DesignExtent::Paints(std::make_shared<RectangleElement>().get()));
    // A subclass of Image counts as painting, but a subclass of RectangleElement does not: only
    // the exact rectangle type does.
    EXPECT_FALSE(DesignExtent::Paints(std::make_shared<FancyRectangle>().get()));
    EXPECT_FALSE(DesignExtent::Paints(std::make_shared<BaseElement>().get()));
    EXPECT_FALSE(DesignExtent::Paints(nullptr));
}

TEST(DesignExtent, UnionOfScaledPaintingDescendantsRelativeToTheRoot) {
    auto root = Placed<BaseElement>(100, 50, 10, 10);
    root->parentAnchor = Anchor::None;
    // The root is placed at (100, 50) before measuring, and the result must still be relative to
    // it.
    root->CalculateTopLeft();
    auto group = Placed<BaseElement>(0, 0, 500, 500);  // does not paint: its size is not counted
    auto image = Placed<Image>(10, 10, 40, 20);
    image->scaleX = -2;  // centre (130, 70), half extents 40 by 10
    auto rect = Placed<RectangleElement>(200, 300, 10, 10);
    root->AddChild(group);
    group->AddChild(image);
    group->AddChild(rect);

    // The image spans x 90 to 170 and y 60 to 80, since the sign of its scale does not matter. The
    // rectangle spans 300 to 310 and 350 to 360. Together they cover 90 to 310 and 60 to 360,
    // which is 220 by 300, starting at -10 and 10 from the root.
    EXPECT_EQ(DesignExtent::Measure(root), (Rectangle{-10, 10, 220, 300}));
}

TEST(DesignExtent, HiddenSubtreesAndEmptyTreesMeasureNothing) {
    EXPECT_EQ(DesignExtent::Measure(nullptr), Rectangle{});
    auto root = std::make_shared<BaseElement>();
    EXPECT_EQ(DesignExtent::Measure(root), Rectangle{});

    auto hiddenGroup = Placed<BaseElement>(0, 0, 10, 10);
    hiddenGroup->visible = false;
    // This image is visible itself, so only its parent's flag can keep it out of the result.
    hiddenGroup->AddChild(Placed<Image>(0, 0, 10, 10));
    root->AddChild(hiddenGroup);
    auto hiddenImage = Placed<Image>(0, 0, 10, 10);
    hiddenImage->visible = false;
    root->AddChild(hiddenImage);
    EXPECT_EQ(DesignExtent::Measure(root), Rectangle{});

    root->AddChild(Placed<Image>(5, 5, 0, 8));  // no width: no area
    EXPECT_EQ(DesignExtent::Measure(root), Rectangle{});
}

}  // namespace
}  // namespace corvx
