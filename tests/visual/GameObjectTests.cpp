// Tests of the level-object base: its boxes, the box tests, and the mover that carries and turns it.
#include "visual/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/LevelElementXml.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;

using LevelElement = testing::LevelElementXml;

// An object of w x h whose box's absolute top-left is (left, top).
std::shared_ptr<GameObject> ObjectAt(float left, float top, int w = 10, int h = 10) {
    // Writes drawX and drawY directly, without an update or a draw. A first Update would work them
    // out again from x and y, so the box tests do not call one.
    auto object = std::make_shared<GameObject>();
    object->InitWithTexture(MakeTexture(w, h));
    object->drawX = left;
    object->drawY = top;
    return object;
}

// A mover that counts its disposals.
class CountingMover : public Mover {
public:
    explicit CountingMover(std::shared_ptr<int> disposals)
        : Mover(10, 0, 4), disposals(std::move(disposals)) {
        SetPathFromStringandStart("10,0", 0, 0);
    }
    // The count lives outside the mover, so it can still be read once the mover is gone.
    std::shared_ptr<int> disposals;

protected:
    void Dispose(bool disposing) override {
        ++*disposals;
        Mover::Dispose(disposing);
    }
};

// Corners run round the box (tl, tr, br, bl), unlike the strip order used for drawing, so a
// mirrored or shifted order fails as well as a wrong position.
void ExpectCorners(const Quad2D& q, Vector tl, Vector tr, Vector br, Vector bl) {
    const Vector actual[4] = {{q.tlX, q.tlY}, {q.trX, q.trY}, {q.brX, q.brY}, {q.blX, q.blY}};
    const Vector expected[4] = {tl, tr, br, bl};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4) << "corner " << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4) << "corner " << i;
    }
}

TEST(GameObjectTest, InitialisedBoxIsTheWholeImageAndThePositionItsCentre) {
    auto object = std::make_shared<GameObject>();
    EXPECT_EQ(object->InitWithTexture(MakeTexture(40, 20)), object);
    EXPECT_EQ(object->boundingBox, (Rectangle{0, 0, 40, 20}));
    EXPECT_EQ(object->rotatedBoundingBox, Quad2D(0, 0, 40, 20));
    EXPECT_EQ(object->anchor, Anchor::Center);

    // A turn by 0 leaves the corners alone but switches on keepRotatedBoundingBox, which makes
    // later updates refresh the turned box.
    object->RotateWithBB(0);
    EXPECT_TRUE(object->keepRotatedBoundingBox);
    EXPECT_EQ(object->rotatedBoundingBox, Quad2D(0, 0, 40, 20));
    EXPECT_THROW(std::make_shared<GameObject>()->InitWithTexture(nullptr), std::logic_error);
}

TEST(GameObjectTest, BoxTurnsAboutTheImagesRotationCentre) {
    auto object = ObjectAt(0, 0, 40, 20);
    // The box spans (10, 5) to (30, 15) inside the 40 x 20 image, off its centre, so a turn about
    // the box's own middle would give other corners.
    object->boundingBox = {10, 5, 20, 10};
    object->RotateWithBB(90);
    EXPECT_EQ(object->rotation, 90);
    // About (20, 10), a quarter turn maps (x, y) to (30 - y, x - 10).
    ExpectCorners(object->rotatedBoundingBox, {25, 0}, {25, 20}, {15, 20}, {15, 0});

    // The offset shifts the centre from x = 20 to 30. The new corners are worked out from the
    // unturned boundingBox and not from the quad left by the 90 degree turn, so angles do not add
    // up.
    object->rotationCenterX = 10;
    object->RotateWithBB(180);
    // About (30, 10): (x, y) to (60 - x, 20 - y).
    ExpectCorners(object->rotatedBoundingBox, {50, 15}, {30, 15}, {30, 5}, {50, 5});
}

TEST(GameObjectTest, BoxTests) {
    // Box (100, 100) to (110, 110).
    auto object = ObjectAt(100, 100);
    struct PointCase {
        float x, y;
        bool inside;
    };
    // Left and top edges belong to the box, right and bottom edges do not: 100 is inside and 110
    // is outside.
    const PointCase points[] = {
        {100, 100, true}, {109.9f, 109.9f, true}, {110, 105, false}, {105, 110, false}, {99.9f, 105, false}};
    for (const auto& c : points) EXPECT_EQ(object->PointInObject(c.x, c.y), c.inside) << c.x << ", " << c.y;

    struct RectCase {
        const char* name;
        float x1, y1, x2, y2;
        bool touches;
    };
    // Unlike the point test, a rectangle that merely shares an edge counts as touching.
    const RectCase rects[] = {{"touching the right edge", 110, 100, 120, 110, true},
                              {"touching the top edge", 100, 90, 110, 100, true},
                              {"inside", 102, 102, 104, 104, true},
                              {"just right of it", 110.1f, 100, 120, 110, false},
                              {"just above it", 100, 80, 110, 99.9f, false}};
    for (const auto& c : rects) EXPECT_EQ(object->RectInObject(c.x1, c.y1, c.x2, c.y2), c.touches) << c.name;

    struct PairCase {
        const char* name;
        float left, top;
        bool intersect;
    };
    // Edges and corners count here as well. An object at (90, 110) meets the box at the single
    // point (100, 110), while a gap of 0.01 is already a miss.
    const PairCase pairs[] = {{"sharing the right edge", 110, 100, true},
                              {"sharing the bottom-left corner", 90, 110, true},
                              {"overlapping", 105, 95, true},
                              {"a hair to the right", 110.01f, 100, false},
                              {"a hair below", 100, 110.01f, false}};
    for (const auto& c : pairs) {
        auto other = ObjectAt(c.left, c.top);
        EXPECT_EQ(GameObject::ObjectsIntersect(*object, *other), c.intersect) << c.name;
        EXPECT_EQ(GameObject::ObjectsIntersect(*other, *object), c.intersect) << c.name << " (swapped)";
    }
}

TEST(GameObjectTest, TurnedBoxAgainstUnturnedBox) {
    // A 40 x 4 bar turned by 45 degrees about its centre (120, 102) reaches about 14 units out on
    // each axis; its unturned box would reach 20.
    auto bar = ObjectAt(100, 100, 40, 4);
    bar->RotateWithBB(45);

    struct Case {
        const char* name;
        float left, top;
        bool intersect;
    };
    // The first box, (133, 115) to (143, 125), holds the bar's far end near (134, 116). The
    // second, (130, 95) to (140, 105), would meet the unturned bar, but the turned one has dropped
    // to about y = 112 at x = 130.
    const Case cases[] = {{"on the turned bar's path", 133, 115, true},
                          {"over the unturned bar's right end only", 130, 95, false},
                          {"far away", 300, 300, false}};
    for (const auto& c : cases) {
        auto other = ObjectAt(c.left, c.top);
        EXPECT_EQ(GameObject::ObjectsIntersectRotatedWithUnrotated(*bar, *other), c.intersect) << c.name;
        // Given the other object's own position, this variant must agree with the one above.
        EXPECT_EQ(GameObject::ObjectsIntersectRotatedWithUnrotatedAt(*bar, *other, c.left, c.top),
                  c.intersect)
            << c.name;
    }
    auto far = ObjectAt(300, 300);
    EXPECT_TRUE(GameObject::ObjectsIntersectRotatedWithUnrotatedAt(*bar, *far, 133, 115))
        << "the given position replaces the other's own";
}

TEST(GameObjectTest, FirstUpdatePlacesANewObject) {
    auto object = std::make_shared<GameObject>();
    object->InitWithTexture(MakeTexture(20, 10));
    object->x = 50;
    object->y = 60;
    // The object is anchored at its centre, so half of 20 x 10 is taken off (50, 60), giving (40,
    // 55).
    object->Update(0.016f);
    EXPECT_TRUE(object->topLeftCalculated);
    EXPECT_EQ(object->drawX, 40);
    EXPECT_EQ(object->drawY, 55);
    EXPECT_TRUE(object->PointInObject(50, 60)) << "a test in the same step sees the placed object";

    // The top-left is already calculated, so this update leaves drawX alone although x has
    // changed.
    object->x = 500;
    object->Update(0.016f);
    EXPECT_EQ(object->drawX, 40) << "later placements come from drawing";
}

class GameObjectMoverTest : public ::testing::Test {
protected:
    // Built anew for each test. The position is set before any mover is parsed because the mover
    // starts from it.
    std::shared_ptr<GameObject> object = [] {
        auto o = std::make_shared<GameObject>();
        o->InitWithTexture(MakeTexture(10, 10));
        o->x = 100;
        o->y = 200;
        return o;
    }();
};

TEST_F(GameObjectMoverTest, ParseMoverReadsAngleAndPath) {
    LevelElement element(R"(angle="30" path="10,0" moveSpeed="10" rotateSpeed="20")");
    object->ParseMover(element.node());
    EXPECT_EQ(object->rotation, 30);
    ASSERT_NE(object->mover, nullptr);
    EXPECT_EQ(object->mover->pos, (Vector{100, 200}));
    EXPECT_EQ(object->mover->angle, 30);

    // Half a second at a rotateSpeed of 20 adds 10 to the starting 30. The path runs along x, so y
    // stays as it was.
    object->Update(false, 0.5f);
    EXPECT_GT(object->x, 100);
    EXPECT_EQ(object->y, 200);
    EXPECT_EQ(object->rotation, 40);
}

TEST_F(GameObjectMoverTest, AnElementWithoutAPathKeepsTheEarlierMover) {
    LevelElement withPath(R"(path="10,0" moveSpeed="10")");
    object->ParseMover(withPath.node());
    auto earlier = object->mover;

    LevelElement angleOnly(R"(angle="12.5")");
    object->ParseMover(angleOnly.node());
    EXPECT_EQ(object->rotation, 12.5f);
    EXPECT_EQ(object->mover, earlier);

    // An angle that cannot be read counts as 0 and replaces the 12.5 set before; it does not leave
    // the old value.
    LevelElement unreadable(R"(angle="steep")");
    object->ParseMover(unreadable.node());
    EXPECT_EQ(object->rotation, 0);
}

TEST_F(GameObjectMoverTest, PausedMoverStaysPutButItsStateIsStillCopied) {
    LevelElement element(R"(path="10,0" moveSpeed="10" rotateSpeed="20")");
    object->ParseMover(element.node());
    // Values the object does not have yet, so finding them on it later proves that they were
    // copied from the mover. An unpaused half second would have turned the angle from 7 to 17.
    object->mover->pos = {150, 250};
    object->mover->angle = 7;

    object->Update(true, 0.5f);
    EXPECT_TRUE(object->moverPaused);
    EXPECT_EQ(object->x, 150);
    EXPECT_EQ(object->y, 250);
    EXPECT_EQ(object->rotation, 7);
    EXPECT_EQ(object->mover->pos, (Vector{150, 250})) << "advanced by 0 seconds";
}

TEST_F(GameObjectMoverTest, ATurnedBoxFollowsTheMoversAngleOnEveryUpdate) {
    LevelElement element(R"(path="10,0" moveSpeed="10" rotateSpeed="90")");
    object->ParseMover(element.node());
    // Needed before the update: it switches on the turned box, which the update then recomputes
    // from the mover's new angle.
    object->RotateWithBB(0);
    object->Update(false, 1.0f);
    EXPECT_EQ(object->rotation, 90);
    // The corners are relative to the image, so the object's place at (100, 200) and its movement
    // do not show in them.
    ExpectCorners(object->rotatedBoundingBox, {10, 0}, {10, 10}, {0, 10}, {0, 0});
}

TEST_F(GameObjectMoverTest, SetMoverReleasesTheMoverItReplaces) {
    auto disposals = std::make_shared<int>(0);
    object->SetMover(std::make_shared<CountingMover>(disposals));
    // A weak pointer watches the first mover without keeping it alive.
    std::weak_ptr<Mover> first = object->mover;

    object->SetMover(std::make_shared<CountingMover>(disposals));
    EXPECT_EQ(*disposals, 1) << "the replaced mover is disposed";
    EXPECT_TRUE(first.expired());

    // Setting the same mover again keeps it.
    object->SetMover(object->mover);
    // Setting the same mover must not count as replacing it, or the object would be left with a
    // disposed one.
    EXPECT_EQ(*disposals, 1);

    // A mover handed on to another object keeps working there.
    auto other = std::make_shared<GameObject>();
    other->InitWithTexture(MakeTexture(10, 10));
    other->SetMover(object->mover);
    // The other object still holds the mover, so letting go of it here must not dispose it.
    object->SetMover(nullptr);
    EXPECT_EQ(*disposals, 1);
    ASSERT_NE(other->mover, nullptr);
    // Disposal would set the path length to 0; the start and the one step of "10,0" make two
    // points.
    EXPECT_EQ(other->mover->pathLen, 2);
}

TEST_F(GameObjectMoverTest, DisposeDisposesTheMover) {
    LevelElement element(R"(path="10,0" moveSpeed="10")");
    object->ParseMover(element.node());
    // This extra reference does not protect the mover: Dispose on the object disposes it outright,
    // unlike SetMover, which spares one that is held elsewhere.
    auto mover = object->mover;
    object->Dispose();
    // A second disposal has to be harmless.
    object->Dispose();
    EXPECT_EQ(object->mover, nullptr);
    EXPECT_EQ(object->texture, nullptr);
    EXPECT_EQ(mover->pathLen, 0);
    // There is no mover left to advance, so the call simply has to return.
    object->AdvanceMover(1);
}

}  // namespace
}  // namespace corvx
