// Rows and columns: placement of added children, alignment anchors and the growing size.
#include <gtest/gtest.h>

#include "visual/HBox.h"
#include "visual/VBox.h"

namespace corvx {
namespace {

std::shared_ptr<BaseElement> Sized(int w, int h) {
    auto e = std::make_shared<BaseElement>();
    e->width = w;
    e->height = h;
    return e;
}

TEST(HBox, ChildrenFollowEachOtherWithSpacing) {
    auto box = std::make_shared<HBox>(10.0f, Anchor::VCenter, 80);
    auto first = Sized(100, 20);
    auto second = Sized(50, 60);
    box->AddChild(first);
    box->AddChild(second);
    // The second child starts after the first one's width and one gap: 100 + 10 = 110. The row
    // ends at 110 + 50 = 160 with no gap after the last child, and its height stays at the 80 it
    // was built with.
    EXPECT_FLOAT_EQ(first->x, 0);
    EXPECT_FLOAT_EQ(second->x, 110);
    EXPECT_EQ(box->width, 160);
    EXPECT_EQ(box->height, 80);
    EXPECT_EQ(second->anchor, Anchor::CenterLeft);
    EXPECT_EQ(second->parentAnchor, Anchor::CenterLeft);

    // Drawing is what turns the anchors into a position: (80 - 60) / 2 = 10 from the top.
    box->Draw();
    EXPECT_FLOAT_EQ(second->drawX, 110);
    EXPECT_FLOAT_EQ(second->drawY, 10);  // centred in the 80-unit row
}

TEST(HBox, AlignmentSetsBothAnchors) {
    struct Case {
        int align;
        int8_t expected;
    };
    // A row always grows from the left, so the alignment only chooses the vertical part of the
    // anchors. Left is no vertical choice and leaves the child's own anchors as they were.
    for (const Case& c : {Case{Anchor::Top, Anchor::TopLeft}, Case{Anchor::VCenter, Anchor::CenterLeft},
                          Case{Anchor::Bottom, Anchor::BottomLeft}, Case{Anchor::Left, Anchor::Center}}) {
        auto box = std::make_shared<HBox>(0.0f, c.align, 10);
        auto child = Sized(5, 5);
        child->anchor = child->parentAnchor = Anchor::Center;  // kept for an alignment that is not a row's
        box->AddChild(child);
        EXPECT_EQ(child->anchor, c.expected) << c.align;
        EXPECT_EQ(child->parentAnchor, c.expected) << c.align;
    }
}

TEST(VBox, ChildrenStackWithSpacingAndAlignment) {
    auto box = std::make_shared<VBox>(5.5f, Anchor::Right, 200);
    auto first = Sized(30, 40);
    auto second = Sized(60, 20);
    box->AddChild(first);
    box->AddChild(second);
    // The first child's 40 and the gap of 5.5 give 45.5. Positions keep the fraction, while the
    // integer height loses it.
    EXPECT_FLOAT_EQ(second->y, 45.5f);
    EXPECT_EQ(box->height, 65);  // 65.5 truncated
    EXPECT_EQ(box->width, 200);
    EXPECT_EQ(second->anchor, Anchor::TopRight);

    box->Draw();
    // The right edges line up: 200 - 60 = 140.
    EXPECT_FLOAT_EQ(second->drawX, 140);

    for (auto [align, expected] :
         {std::pair{Anchor::Left, Anchor::TopLeft}, std::pair{Anchor::HCenter, Anchor::TopCenter}}) {
        auto column = std::make_shared<VBox>(0.0f, align, 10);
        auto child = Sized(5, 5);
        column->AddChild(child);
        EXPECT_EQ(child->parentAnchor, expected);
    }
}

TEST(HBox, ARefusedChildDoesNotMoveTheRow) {
    auto box = std::make_shared<HBox>(10.0f, Anchor::Top, 10);
    EXPECT_EQ(box->AddChild(nullptr), -1);
    // The next position must not move for a child that was not added, or the following one would
    // start after a gap with nothing before it.
    EXPECT_FLOAT_EQ(box->nextPos, 0);
    EXPECT_EQ(box->width, 0);
}

}  // namespace
}  // namespace corvx
