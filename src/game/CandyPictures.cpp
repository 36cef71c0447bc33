// The whole candy's pictures and its appearance timeline.
#include "game/CandyPictures.h"

#include "game/CandyBody.h"
#include "graphics/Texture2D.h"
#include "visual/GameObject.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Both anchors are the centre, which puts the child's middle on its parent's middle. The skin is
// set before the quad is chosen from it.
std::shared_ptr<Image> ChildPicture(const std::shared_ptr<Texture2D>& skin, int quad) {
    auto part = std::make_shared<Image>();
    part->InitWithTexture(skin);
    part->SetDrawQuad(quad);
    part->anchor = part->parentAnchor = Anchor::Center;
    part->scaleX = part->scaleY = CandyPictures::Scale;
    return part;
}

// Scale and colour run together over the same 0.1 seconds. The growth ends at 0.71 rather than 1,
// the scale RestoreLooks also gives a candy with both child pictures.
std::shared_ptr<Timeline> Appearance() {
    auto appearance = std::make_shared<Timeline>(2);
    appearance->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0, 0, 0));
    appearance->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, CandyPictures::Scale,
                                                CandyPictures::Scale, CandyPictures::AppearanceSeconds));
    appearance->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, 0));
    appearance->AddKeyFrame(
        KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 1, 1, 1}, CandyPictures::AppearanceSeconds));
    return appearance;
}

}  // namespace

void CandyPictures::Dress(CandyBody& body, GameObject& picture, std::weak_ptr<ITimelineDelegate> delegate) {
    picture.passTransformationsToChildren = false;
    auto appearance = Appearance();
    appearance->delegate = std::move(delegate);
    // Added before the skin is checked, so a picture that ends up without children can still play
    // its appearance and report to the delegate.
    picture.AddTimelinewithID(appearance, AppearanceTimeline);
    const std::shared_ptr<Texture2D> skin = picture.texture;
    // Both quads are checked before either child is made, so this call sets Main and RightHalf
    // together or leaves both alone. HandCatchScale depends on the pair when it picks 0.71.
    if (!skin || !skin->HasQuad(MainQuad) || !skin->HasQuad(TopQuad)) return;
    body.Main = ChildPicture(skin, MainQuad);
    body.RightHalf = ChildPicture(skin, TopQuad);
    // Main goes in before the top picture, which keeps the gloss later in the child order.
    picture.AddChild(body.Main);
    picture.AddChild(body.RightHalf);
}

}  // namespace corvx
