// Tests of the Verlet step, the link relaxation and the link bookkeeping of constrained points.
#include "physics/ConstrainedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "physics/ActivePhysicsConstants.h"

namespace corvx {
namespace {

// Steps constrained points by hand and compares their positions, velocities and link data with
// values worked out from the step length and weights. Update turns gravity, forces and the
// previous position into a new position, and SatisfyConstraints then corrects it towards the link
// lengths or the pin. Gravity depends on static state shared by all points, so the fixture
// restores that state around each test. Chain runs both phases in order for the cases that need a
// whole rope.
constexpr float kStep = 0.016f;

// Every case starts on the desktop model with no level gravity written.
class ConstrainedPointTest : public ::testing::Test {
protected:
    // Restoring before as well as after keeps a case independent of static state left behind by
    // tests outside this fixture.
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    // A zero vector with the flag off means that no level gravity is set, so points fall by their
    // own gravity. Real zero gravity needs globalGravityIsZero.
    static void Restore() {
        ActivePhysicsConstants::Reset();
        ConstrainedPoint::globalGravity = {0.0f, 0.0f};
        ConstrainedPoint::globalGravityIsZero = false;
    }
};

// A rope-like chain hanging from a pinned head: light inner points, a heavy tail, each point linked
// to its predecessor.
struct Chain {
    // Links store raw addresses of points, so each point is allocated on its own: growth of this
    // vector moves the pointers, not the points.
    std::vector<std::shared_ptr<ConstrainedPoint>> points;

    // direction is the offset from one point to the next, not a unit vector, and it need not match
    // segment. An offset of 10 with a segment of 30 starts the chain compressed.
    Chain(int count, float segment, Vector head, Vector direction) {
        for (int i = 0; i < count; ++i) {
            auto p = std::make_shared<ConstrainedPoint>();
            p->SetWeight(i == count - 1 ? 1.0f : 0.02f);
            p->pos = {head.X + direction.X * float(i), head.Y + direction.Y * float(i)};
            if (i == 0) {
                p->pin = head;
            } else {
                // back() is still the predecessor here because p is appended only afterwards;
                // appending first would link the point to itself.
                p->AddConstraintwithRestLengthofType(points.back().get(), segment, ConstraintType::Exact);
            }
            points.push_back(p);
        }
    }

    // The head is left out of integration because it is pinned, but it takes part in the
    // relaxation, where its position is held at the pin.
    void Step(int times) {
        for (int s = 0; s < times; ++s) {
            for (size_t i = 1; i < points.size(); ++i) points[i]->Update(kStep);
            // Correcting one link disturbs the next one, so a single pass is not enough. Repeated
            // passes from head to tail bring all the links close to their rest length.
            for (int pass = 0; pass < 30; ++pass) {
                for (auto& p : points) p->SatisfyConstraints();
            }
        }
    }
};

TEST_F(ConstrainedPointTest, FirstStepStartsAtRestAndFallsByOwnGravity) {
    const struct {
        bool mobile;
        float gravity;
    } models[] = {{false, 784.0f}, {true, 2352.0f}};
    for (const auto& model : models) {
        SCOPED_TRACE(model.mobile ? "mobile" : "desktop");
        // The model has to be chosen before the point is built, because a point takes its gravity
        // when its weight is set.
        ActivePhysicsConstants::Configure(model.mobile, false);
        ConstrainedPoint p;
        p.pos = {10.0f, 20.0f};
        EXPECT_EQ(p.prevPos, MathHelper::VectUndefined);
        p.Update(kStep);
        // The field a holds the displacement added in this step, not an acceleration: 784 × 0.016²
        // is about 0.2007 on desktop, and 2352 gives about 0.6021 on mobile.
        const float expected = model.gravity * kStep * kStep;
        EXPECT_FLOAT_EQ(p.a.Y, expected);
        EXPECT_EQ(p.a.X, 0.0f);
        EXPECT_EQ(p.pos, (Vector{10.0f, 20.0f + p.a.Y}));
        EXPECT_EQ(p.prevPos, (Vector{10.0f, 20.0f}));
        // v is the step's displacement divided by its duration, so the desktop value is 0.2007 /
        // 0.016, about 12.54 units per second.
        EXPECT_FLOAT_EQ(p.v.Y, expected / kStep);
    }
}

// SetWeight caches weight times the model's gravity in the point. Switching the model leaves
// existing points unchanged until their weight is set again, here to 2 × 2352 = 4704.
TEST_F(ConstrainedPointTest, GravityFollowsTheModelActiveWhenTheWeightWasSet) {
    ConstrainedPoint p;  // weight set under the desktop model
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(p.gravity.Y, 784.0f);
    p.SetWeight(2.0f);
    EXPECT_EQ(p.gravity.Y, 2.0f * 2352.0f);
}

TEST_F(ConstrainedPointTest, GlobalGravityAndSwitches) {
    // Level gravity replaces the point's own gravity instead of adding to it, which is why a.Y
    // stays zero below.
    ConstrainedPoint::globalGravity = {100.0f, 0.0f};
    ConstrainedPoint sideways;
    sideways.SetWeight(2.0f);
    sideways.Update(kStep);
    EXPECT_FLOAT_EQ(sideways.a.X, 100.0f * kStep * kStep);  // per unit of weight: weight cancels
    EXPECT_EQ(sideways.a.Y, 0.0f);

    // globalGravity still holds {100, 0} here, so this also shows that the flag overrides the
    // vector.
    ConstrainedPoint::globalGravityIsZero = true;
    ConstrainedPoint still;
    still.forces[0] = {0.0f, 0.0f};
    still.Update(kStep);
    // A second step would reveal any velocity picked up unnoticed in the first one.
    still.Update(kStep);
    EXPECT_EQ(still.pos, (Vector{0.0f, 0.0f}));

    ConstrainedPoint::globalGravityIsZero = false;
    ConstrainedPoint carried;
    carried.disableGravity = true;
    carried.forces[1] = {0.0f, -10.0f};
    // Writing a force slot directly does not update highestForceIndex, so it is raised by hand to
    // cover slot 1.
    carried.highestForceIndex = 1;
    carried.Update(kStep);
    EXPECT_FLOAT_EQ(carried.a.Y, -10.0f * kStep * kStep);
}

TEST_F(ConstrainedPointTest, VelocityCarriesOverBetweenSteps) {
    ConstrainedPoint::globalGravityIsZero = true;
    ConstrainedPoint p;
    // This step gives prevPos a real value. Without it the next Update would start from rest and
    // lose the speed given by the impulse.
    p.Update(kStep);
    // The impulse shifts pos by 100 × 0.016 = 1.6 and leaves prevPos behind, so later steps read
    // the gap as velocity and repeat the 1.6.
    p.ApplyImpulseDelta({100.0f, 0.0f}, kStep);
    EXPECT_FLOAT_EQ(p.pos.X, 1.6f);
    p.Update(kStep);
    EXPECT_FLOAT_EQ(p.pos.X, 3.2f);
    p.Update(kStep);
    EXPECT_FLOAT_EQ(p.pos.X, 4.8f);
    p.ApplyImpulseDelta({0.0f, 0.0f}, 1e9f);
    EXPECT_FLOAT_EQ(p.pos.X, 4.8f);
}

TEST_F(ConstrainedPointTest, QcpupdateUsesTheRopeTimeFactorInBothModels) {
    for (bool mobile : {false, true}) {
        ActivePhysicsConstants::Configure(mobile, false);
        ConstrainedPoint p;
        p.SetWeight(1.0f);
        p.Qcpupdate(0.02f, 0.5f);
        // One of the two time factors is fixed at 0.016 whatever step is passed in, and the last
        // argument scales the result: 784 × 0.02 × 0.016 × 0.5 = 0.12544 on desktop.
        EXPECT_FLOAT_EQ(p.a.Y, p.gravity.Y * 0.02f * 0.016f * 0.5f);
    }
}

TEST_F(ConstrainedPointTest, PinnedChainSettlesUnderGravityInBothModels) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        ActivePhysicsConstants::Configure(mobile, false);
        // Bunched up below the pin in a slight zig-zag, 10 units apart, with 30 unit links.
        Chain chain(12, 30.0f, {500.0f, 100.0f}, {0.0f, 10.0f});
        // Odd points shift right and even ones left, so the chain also has sideways motion to lose
        // before it counts as settled.
        for (size_t i = 1; i < chain.points.size(); ++i) chain.points[i]->pos.X += (i % 2 ? 2.0f : -2.0f);
        chain.Step(600);
        const Vector settled = chain.points.back()->pos;
        // A further 100 steps, 1.6 seconds, separate a chain at rest from one that merely passes
        // through the right place.
        chain.Step(100);
        const Vector later = chain.points.back()->pos;

        // Hangs straight down at full length; the links stretch a little under the heavy tail, more so
        // under the mobile model's stronger gravity.
        EXPECT_NEAR(later.X, 500.0f, 3.0f);
        // Twelve points make 11 links, so the unstretched tail would hang at 100 + 330 = 430.
        EXPECT_NEAR(later.Y, 100.0f + 11 * 30.0f, 15.0f);
        EXPECT_NEAR(later.Y, settled.Y, 0.1f);
        EXPECT_EQ(chain.points[0]->pos, (Vector{500.0f, 100.0f}));
        for (size_t i = 1; i < chain.points.size(); ++i) {
            SCOPED_TRACE(i);
            const Vector p = chain.points[i]->pos;
            const Vector prev = chain.points[i - 1]->pos;
            EXPECT_GT(p.Y, prev.Y);
            EXPECT_NEAR(p.X, 500.0f, 8.0f);
            const float link = std::hypot(p.X - prev.X, p.Y - prev.Y);
            // The weight below keeps every link taut, so none may end up shorter than 30 beyond
            // rounding; the upper bound allows a tenth of stretch.
            EXPECT_GE(link, 29.99f);
            EXPECT_LE(link, 33.0f);
        }
    }
}

TEST_F(ConstrainedPointTest, PinnedEndIsNeverMovedByItsNeighbours) {
    ConstrainedPoint pinned;
    pinned.pos = {0.0f, 0.0f};
    pinned.pin = {0.0f, 0.0f};
    ConstrainedPoint free;
    free.pos = {0.0f, 50.0f};
    free.AddConstraintwithRestLengthofType(&pinned, 30.0f, ConstraintType::Exact);
    pinned.AddConstraintwithRestLengthofType(&free, 30.0f, ConstraintType::Exact);

    free.SatisfyConstraints();
    EXPECT_EQ(pinned.pos, (Vector{0.0f, 0.0f}));
    // Equal weights: the free point takes only its own half of the 20 unit correction.
    EXPECT_FLOAT_EQ(free.pos.Y, 40.0f);

    pinned.pos = {5.0f, 5.0f};
    // The pin wins over a position written from outside: the point returns to it from {5, 5}.
    pinned.SatisfyConstraints();
    EXPECT_EQ(pinned.pos, (Vector{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(free.pos.Y, 40.0f);  // a pinned point's own links are not processed
}

// Exact corrects both ways, AtMost only links that are too long, and AtLeast only those that are
// too short. A type outside these three leaves both points alone.
TEST_F(ConstrainedPointTest, LinkTypesActOnlyOnTheirSide) {
    const struct {
        const char* name;
        int type;
        float distance;
        bool moves;
    } cases[] = {
        {"exact, too long", ConstraintType::Exact, 40.0f, true},
        {"exact, too short", ConstraintType::Exact, 20.0f, true},
        {"at most, shorter", ConstraintType::AtMost, 20.0f, false},
        {"at most, longer", ConstraintType::AtMost, 40.0f, true},
        {"at least, longer", ConstraintType::AtLeast, 40.0f, false},
        {"at least, shorter", ConstraintType::AtLeast, 20.0f, true},
        {"unknown type", 7, 40.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConstrainedPoint p, q;
        q.pos = {c.distance, 0.0f};
        p.AddConstraintwithRestLengthofType(&q, 30.0f, c.type);
        p.SatisfyConstraints();
        if (c.moves) {
            // Only p holds the link, yet both ends move. At distance 40 the excess is 10, so with
            // equal weights p goes to 5 and q to 35.
            EXPECT_FLOAT_EQ(q.pos.X - p.pos.X, 30.0f);
        } else {
            EXPECT_EQ(p.pos, (Vector{0.0f, 0.0f}));
            EXPECT_EQ(q.pos, (Vector{c.distance, 0.0f}));
        }
    }
}

// Points at the same place give no direction to push along, so a fixed diagonal is used instead.
// With rest length zero they already satisfy the link and must stay put.
TEST_F(ConstrainedPointTest, CoincidentPointsSeparateAlongTheDiagonalOnlyWithARestLength) {
    ConstrainedPoint p, q;
    p.pos = q.pos = {5.0f, 5.0f};
    p.AddConstraintwithRestLengthofType(&q, 10.0f, ConstraintType::Exact);
    p.SatisfyConstraints();
    EXPECT_LT(p.pos.X, 5.0f);
    EXPECT_EQ(p.pos.X, p.pos.Y);
    EXPECT_GT(q.pos.X, 5.0f);
    EXPECT_EQ(q.pos.X, q.pos.Y);

    ConstrainedPoint r, s;
    r.pos = s.pos = {5.0f, 5.0f};
    r.AddConstraintwithRestLengthofType(&s, 0.0f, ConstraintType::Exact);
    r.SatisfyConstraints();
    EXPECT_EQ(r.pos, (Vector{5.0f, 5.0f}));
    EXPECT_EQ(s.pos, (Vector{5.0f, 5.0f}));
}

TEST_F(ConstrainedPointTest, WeightsShareTheCorrection) {
    ConstrainedPoint candy, rope;
    candy.SetWeight(1.0f);
    rope.SetWeight(0.02f);
    rope.pos = {0.0f, 60.0f};
    candy.AddConstraintwithRestLengthofType(&rope, 30.0f, ConstraintType::Exact);
    candy.SatisfyConstraints();
    // Inverse weights 1 and 50 split the 30 unit correction 1:50.
    EXPECT_FLOAT_EQ(candy.pos.Y, 30.0f / 51.0f);
    // The rope moves about 29.41 and the candy about 0.59, which leaves them exactly 30 apart
    // after one call.
    EXPECT_FLOAT_EQ(rope.pos.Y, 60.0f - 30.0f * 50.0f / 51.0f);
}

TEST_F(ConstrainedPointTest, ZeroOrInvalidWeightNeverProducesInfinities) {
    // NAN needs its own case because every ordered comparison with it is false, so a test such as
    // w <= 0 would not catch it.
    for (float w : {0.0f, -1.0f, INFINITY, NAN}) {
        SCOPED_TRACE(w);
        auto chain = Chain(5, 30.0f, {0.0f, 0.0f}, {20.0f, 0.0f});
        chain.points[2]->SetWeight(w);
        chain.points.back()->forces[0] = {5.0f, 0.0f};
        chain.points.back()->highestForceIndex = 0;
        // An inverse weight of zero means that the point takes no share of a correction, and it
        // avoids dividing by the bad weight.
        EXPECT_EQ(chain.points[2]->invWeight, 0.0f);
        chain.Step(50);
        for (auto& p : chain.points) {
            EXPECT_TRUE(std::isfinite(p->pos.X) && std::isfinite(p->pos.Y));
            EXPECT_TRUE(std::isfinite(p->v.X) && std::isfinite(p->v.Y));
        }
        // Two such points linked to each other: nothing to share out, nothing moves.
        ConstrainedPoint a, b;
        // With both inverse weights at zero their sum is zero too, so sharing out the correction
        // would divide by zero.
        a.SetWeight(w);
        b.SetWeight(w);
        b.pos = {50.0f, 0.0f};
        a.AddConstraintwithRestLengthofType(&b, 30.0f, ConstraintType::Exact);
        a.SatisfyConstraints();
        EXPECT_EQ(a.pos, (Vector{0.0f, 0.0f}));
        EXPECT_EQ(b.pos, (Vector{50.0f, 0.0f}));
    }
}

TEST_F(ConstrainedPointTest, LinkBookkeepingActsOnTheFirstMatch) {
    ConstrainedPoint p, q, r;
    // A missing link is reported as -1, which keeps it distinct from a valid rest length of zero.
    EXPECT_EQ(p.RestLengthFor(&q), -1.0f);
    EXPECT_FALSE(p.HasConstraintTo(&q));
    p.AddConstraintwithRestLengthofType(&q, 10.0f, ConstraintType::AtMost);
    p.AddConstraintwithRestLengthofType(&q, 20.0f, ConstraintType::Exact);  // duplicates are allowed
    EXPECT_TRUE(p.HasConstraintTo(&q));
    EXPECT_EQ(p.RestLengthFor(&q), 10.0f);

    p.ChangeRestLengthToFor(15.0f, &q);
    EXPECT_EQ(p.constraints[0].restLength, 15.0f);
    EXPECT_EQ(p.constraints[1].restLength, 20.0f);

    // Retargeting changes the first link to q along with its length but keeps its type. The
    // duplicate then becomes the first match for q, hence the 20 below.
    p.ChangeConstraintFromTowithRestLength(&q, &r, 40.0f);
    EXPECT_EQ(p.constraints[0].cp, &r);
    EXPECT_EQ(p.constraints[0].type, ConstraintType::AtMost);
    EXPECT_EQ(p.RestLengthFor(&r), 40.0f);
    EXPECT_EQ(p.RestLengthFor(&q), 20.0f);

    p.RemoveConstraint(&q);
    p.RemoveConstraint(&q);  // none left: nothing happens
    ASSERT_EQ(p.constraints.size(), 1u);
    EXPECT_EQ(p.constraints[0].cp, &r);
}

TEST_F(ConstrainedPointTest, ResetAllKeepsWeightAndPin) {
    ConstrainedPoint p, q;
    p.SetWeight(0.5f);
    p.pin = {3.0f, 4.0f};
    p.pos = {9.0f, 9.0f};
    p.highestForceIndex = 2;
    p.AddConstraintwithRestLengthofType(&q, 1.0f, ConstraintType::Exact);
    // The step gives prevPos a real value first; otherwise the check for VectUndefined after the
    // reset would prove nothing.
    p.Update(kStep);
    p.ResetAll();
    EXPECT_EQ(p.pos, (Vector{0.0f, 0.0f}));
    EXPECT_EQ(p.prevPos, MathHelper::VectUndefined);
    EXPECT_EQ(p.highestForceIndex, -1);
    EXPECT_TRUE(p.constraints.empty());
    EXPECT_EQ(p.weight, 0.5f);
    EXPECT_EQ(p.pin, (Vector{3.0f, 4.0f}));
}

TEST_F(ConstrainedPointTest, DisposedPointsStaySafe) {
    ConstrainedPoint p, q;
    p.AddConstraintwithRestLengthofType(&q, 1.0f, ConstraintType::Exact);
    // The index deliberately points at a slot that will no longer exist once Dispose has emptied
    // forces.
    p.highestForceIndex = 3;
    p.Dispose();
    p.Dispose();
    EXPECT_TRUE(p.constraints.empty());
    EXPECT_TRUE(p.forces.empty());
    p.Update(kStep);  // the force slots are gone; the step must not read them
    p.SatisfyConstraints();
    EXPECT_TRUE(std::isfinite(p.pos.Y));
}

TEST_F(ConstrainedPointTest, ConstraintSystemDisposesItsPartsTwiceSafely) {
    ConstraintSystem system;
    auto a = std::make_shared<ConstrainedPoint>();
    auto b = std::make_shared<ConstrainedPoint>();
    // b refers to a by raw pointer, and the local shared pointers keep both points alive so that b
    // can still be inspected after the system lets go of its parts.
    b->AddConstraintwithRestLengthofType(a.get(), 5.0f, ConstraintType::Exact);
    system.parts = {a, b};
    system.Dispose();
    system.Dispose();
    EXPECT_TRUE(system.parts.empty());
    EXPECT_TRUE(b->constraints.empty());
}

}  // namespace
}  // namespace corvx
