// FrameworkTypes: the display-doubling helpers and the disposal pattern.
#include <gtest/gtest.h>

#include "core/FrameworkTypes.h"

using namespace corvx;

namespace {

class Owner : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;
    int released = 0;

protected:
    void Dispose(bool disposing) override {
        if (disposing) ++released;
    }
};

}  // namespace

TEST(FrameworkTypes, DoublingFollowsTheFlags) {
    EXPECT_EQ(FrameworkTypes::RTD(12), 12);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 12);
    FrameworkTypes::PadFlag = true;
    EXPECT_EQ(FrameworkTypes::RTD(12), 12);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 24);
    FrameworkTypes::PadFlag = false;
    FrameworkTypes::RetinaFlag = true;
    EXPECT_EQ(FrameworkTypes::RTD(12), 24);
    EXPECT_EQ(FrameworkTypes::RTPD(12), 24);
    FrameworkTypes::RetinaFlag = false;
}

TEST(FrameworkTypes, PlainDisposeRunsTheDisposingForm) {
    Owner owner;
    owner.Dispose();
    EXPECT_EQ(owner.released, 1);
    FrameworkTypes& base = owner;
    base.Dispose();
    EXPECT_EQ(owner.released, 2);
}
