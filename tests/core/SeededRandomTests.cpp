// SeededRandom: the xorshift64* sequence, the zero seed and the unit interval.
#include <gtest/gtest.h>

#include "core/SeededRandom.h"

using namespace corvx;

TEST(SeededRandom, FollowsXorshift64Star) {
    // Reference values stepped by hand from seed 1.
    SeededRandom random(1);
    // x is the generator's state. The product is only the output and is not fed back, and both the
    // shifts and the multiplication wrap at 64 bits.
    uint64_t x = 1;
    for (int i = 0; i < 5; ++i) {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        EXPECT_EQ(random.NextULong(), x * 0x2545F4914F6CDD1Dull) << i;
    }
    // From seed 1 both right shifts yield 0 and the left shift sets bit 25, so the state becomes
    // 0x2000001 before it is multiplied.
    EXPECT_EQ(SeededRandom(1).NextULong(), 0x47E4CE4B896CDD1Dull);
}

TEST(SeededRandom, SameSeedSameSequenceAndZeroSeedIsReplaced) {
    // Shifts and xors turn a zero state into zero again, so seed 0 would give nothing but zeros;
    // it is exchanged for a fixed nonzero seed.
    SeededRandom a(42), b(42), zero(0), replacement(SeededRandom::kZeroSeedReplacement);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.NextULong(), b.NextULong());
        EXPECT_EQ(zero.NextULong(), replacement.NextULong());
    }
    EXPECT_NE(SeededRandom(1).NextULong(), SeededRandom(2).NextULong());
}

TEST(SeededRandom, DoublesLieInTheUnitInterval) {
    SeededRandom random(7);
    // A twin with the same seed shows the raw bits behind each double. Its top 53 bits are divided
    // by 2^53, which a double holds exactly, so the largest result is (2^53 - 1) / 2^53, just
    // below 1.
    SeededRandom bits(7);
    for (int i = 0; i < 1000; ++i) {
        double d = random.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        EXPECT_EQ(d, double(bits.NextULong() >> 11) / 9007199254740992.0);
    }
}
