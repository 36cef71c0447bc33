// The monster animations the gameplay scene asks a monster's animation backend to play.
#pragma once

#include <cstdint>

namespace corvx {

enum class TargetAnimationState : int32_t {
    IdleLoop = 0,
    IdleVariationOne = 1,
    IdleVariationTwo = 2,
    IdleVariationThree = 3,
    Excited = 4,
    MouthOpening = 5,
    MouthClosing = 6,
    Chewing = 7,
    Sad = 8,
    IdleToSleep = 9,
    Sleeping = 10,
    Greeting = 11,
    GreetLeft = 12,
    GreetRight = 13,
    GreetUp = 14,
    GreetDown = 15,
};

}  // namespace corvx
