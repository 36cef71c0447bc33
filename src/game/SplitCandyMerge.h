// The halves of a split candy: their pictures, and the merge that joins them into the whole candy
// once they touch.
#pragma once

#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class CandyContext;
class GameObject;
class RopeRegistry;
class Texture2D;

class SplitCandyMerge {
public:
    // Quads of the candy skin that show the halves.
    static constexpr int LeftHalfQuad = 8;
    static constexpr int RightHalfQuad = 9;
    // Extra passes per step that pull the two halves together while they merge.
    static constexpr int RelaxPasses = 30;

    // The half's picture from the candy skin's texture (none: the half plays unseen), drawn at its
    // untrimmed size so that its collision box sits where the half is.
    static void ApplyHalfPicture(GameObject& picture, const std::shared_ptr<Texture2D>& skin, int role);
    // The halves' collision box `box`, laid out for the candy skin's full frame, moved as the whole candy's
    // box is for a picture of another size, so that it stays centred on the half.
    static Rectangle PlacedHalfBox(Rectangle box, const BaseElement* picture);
    // Before the step moves anything: the candy is split, both halves are there and their pictures touch.
    static bool HalvesTouch(const CandyContext& candy);
    // After the candy contacts: a running merge pulls the halves together and closes; a merge starts when
    // the halves touched before the step. When it closes the candy is whole again, at the middle of the
    // halves with their mean motion, and every rope that held a half holds the whole candy. True then.
    static bool Step(CandyContext& candy, bool touchedBeforeStep, float delta, RopeRegistry* ropes);
};

}  // namespace corvx
