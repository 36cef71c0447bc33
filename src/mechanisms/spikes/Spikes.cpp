// The spike strip: its art by size, its edges, the rotation button and turn, the electric cycle.
#include "mechanisms/spikes/Spikes.h"

#include <algorithm>
#include <cmath>

#include "core/MathHelper.h"
#include "game/SceneEffects.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Keeps one hazard strip's picture, its two collision edges, its turn and its electric cycle
// consistent with each other. Initialisation sets position, angle, size and group; an electrode
// then gets its times through MakeElectrode. From there Step drives the strip: the element moves,
// a running turn changes the rotation, the edges are rebuilt, and an electrode's timer may flip it
// on or off. RotateSpikes merely starts a turn that later steps carry out. The edges are stored,
// so code that changes position, rotation, size, group or the electrode flag has to call
// UpdateRotation before they are used.
constexpr float kPi = 3.1415927f;
constexpr int kElectrodeOnFrames = 4;

std::shared_ptr<Image> ButtonLook(const std::shared_ptr<Texture2D>& texture, int quad) {
    auto look = std::make_shared<Image>();
    look->InitWithTexture(texture);
    look->SetDrawQuad(quad);
    look->DoRestoreCutTransparency();
    look->anchor = Anchor::Center;
    look->parentAnchor = Anchor::Center;
    return look;
}

// The untrimmed size of a quad (its trimmed size when the texture keeps none).
Vector UntrimmedSize(const Texture2D& texture, int quad) {
    // A negative quad becomes a huge index here and so falls through to the zero size.
    const auto index = static_cast<size_t>(quad);
    if (index < texture.preCutSizes.size() && texture.preCutSizes[index].X > 0 &&
        texture.preCutSizes[index].Y > 0)
        return texture.preCutSizes[index];
    if (index < texture.quadRects.size()) return {texture.quadRects[index].w, texture.quadRects[index].h};
    return {0, 0};
}

// Shows the button's pressed look or its up look.
void ShowPressed(Button& button, bool pressed) {
    if (const auto up = button.GetChild(Button::BUTTON_UP)) up->visible = !pressed;
    if (const auto down = button.GetChild(Button::BUTTON_PRESSED)) down->visible = pressed;
}

}  // namespace

std::optional<SpikeArt> Spikes::GetSpikeTextureAndQuad(int size, bool grouped) {
    // Plain strips use quads 8 to 11 and grouped ones 0 to 3, leaving 4 to 7 for the button looks:
    // size 3 gives quad 10 without a group and quad 2 with one.
    if (size >= 1 && size <= 4) return SpikeArt{"obj_spikes", grouped ? size - 1 : size + 7};
    if (size == ElectrodeSize) return SpikeArt{"obj_electrodes", 0};
    return std::nullopt;
}

float Spikes::CollisionLength(int size, bool grouped, bool isElectrode) {
    if (isElectrode) return ActivePhysicsConstants::UseMobilePhysicsModel() ? 411.0f : 433.0f;
    return ActivePhysicsConstants::SpikesCollisionLineWidth(grouped, size);
}

float Spikes::HalfThickness() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 15.0f : 5.0f;
}

bool Spikes::InitWithPosXYWidthAndAngleToggled(int spikeSize, int group, float posX, float posY,
                                               float angleDegrees, const LevelTextureSource& textures) {
    // A group other than NoGroup selects the grouped art, so groups 0 and 3 get it too, although
    // neither receives a button.
    const std::optional<SpikeArt> art = GetSpikeTextureAndQuad(spikeSize, group != NoGroup);
    if (!art) return false;
    const std::shared_ptr<Texture2D> texture = textures ? textures(art->resource) : nullptr;
    // Missing art is not a failure: the strip is still placed, gets its edges and returns true,
    // just without a picture.
    const bool pictured = texture && texture->quadsCount > art->quad;
    if (pictured) {
        InitWithTexture(texture);
        SetDrawQuad(art->quad);
    }
    anchor = Anchor::Center;
    const std::shared_ptr<Texture2D> spikeTexture = textures ? textures("obj_spikes") : nullptr;
    if (group >= 1 && group <= MaxButtonGroup) {
        if (pictured) DoRestoreCutTransparency();
        // Group 1 takes quads 4 and 5, group 2 takes 6 and 7.
        const int upQuad = 2 * group + 2;
        const int downQuad = 2 * group + 3;
        button = std::make_shared<Button>();
        if (spikeTexture && spikeTexture->quadsCount > downQuad) {
            button->InitWithUpElementDownElementandID(ButtonLook(spikeTexture, upQuad),
                                                      ButtonLook(spikeTexture, downQuad), 0);
            buttonHalfSize = MathHelper::VectMult(UntrimmedSize(*spikeTexture, upQuad), 0.5f);
        } else {
            button->InitWithID(0);
        }
        button->anchor = Anchor::Center;
        button->parentAnchor = Anchor::Center;
        AddChild(button);
    }
    rotation = angleDegrees;
    baseAngle = angleDegrees;
    x = posX;
    y = posY;
    size = spikeSize;
    groupId = group;
    rotated = rotating = false;
    UpdateRotation();
    // The timelines exist just for a pictured size 5, which is why the switching methods check for
    // them before playing one.
    if (spikeSize == ElectrodeSize && pictured) {
        AddAnimationWithIDDelayLoopCountFirstLastArgumentList(ElectrodeOffTimeline, ElectrodeFrameSeconds,
                                                              Timeline::PLAY_ONCE, 1, 0, 0, {0});
        AddAnimationWithIDDelayLoopCountFirstLastArgumentList(ElectrodeOnTimeline, ElectrodeFrameSeconds,
                                                              Timeline::REPLAY, kElectrodeOnFrames, 1,
                                                              kElectrodeOnFrames);
        DoRestoreCutTransparency();
    }
    pressingPointer = -1;
    return true;
}

void Spikes::MakeElectrode(float delay, float on, float off, ISceneEffects& effects) {
    electrode = true;
    initialDelay = delay;
    onTime = on;
    offTime = off;
    electricTimer = 0;
    TurnElectroOff(effects);
    // Must follow TurnElectroOff, which overwrites the timer with the off time. With an off time
    // of 2 and a delay of 1 the first switch-on comes after 3 seconds; later off periods last 2.
    electricTimer += initialDelay;
    // The electrode flag changes the collision length, so edges built before it was set are out of
    // date.
    UpdateRotation();
}

void Spikes::UpdateRotation() {
    const float half = CollisionLength(size, groupId != NoGroup, electrode) / 2;
    const float t = HalfThickness();
    rotationRadians = rotation * kPi / 180.0f;
    const auto turned = [&](float px, float py) {
        return MathHelper::VectRotateAround({px, py}, rotationRadians, x, y);
    };
    // Both edges are laid out level, t above and below the centre, then turned about it. An
    // electrode of length 433 at (500, 300) with t = 5 and no rotation gets edges from x 283.5 to
    // 716.5 at y 295 and y 305.
    segment1 = {turned(x - half, y - t), turned(x + half, y - t)};
    segment2 = {turned(x - half, y + t), turned(x + half, y + t)};
}

void Spikes::Step(bool frozen, float delta, ISceneEffects& effects) {
    GameObject::Update(frozen, delta);
    if (rotating) AdvanceTurn(delta);
    // Has to come after the move and the turn, or the hazard test would use the previous step's
    // edges.
    UpdateRotation();
    if (!electrode) return;
    Mover::MoveVariableToTarget(electricTimer, 0, 1, delta);
    // Switches at most once per step and carries no leftover time over, so a period of 0 still
    // lasts until the next step.
    if (electricTimer != 0) return;
    if (electricOn)
        TurnElectroOff(effects);
    else
        TurnElectroOn(effects);
}

void Spikes::TurnElectroOn(ISceneEffects& effects) {
    electricOn = true;
    if (timelines.contains(ElectrodeOnTimeline)) PlayTimeline(ElectrodeOnTimeline);
    electricTimer = onTime;
    // Without this the new handle would replace the old one, and the earlier loop could no longer
    // be stopped from here.
    if (electricSound) effects.StopTracked(electricSound);
    electricSound = effects.PlayLooped("electric");
}

void Spikes::TurnElectroOff(ISceneEffects& effects) {
    electricOn = false;
    if (timelines.contains(ElectrodeOffTimeline)) PlayTimeline(ElectrodeOffTimeline);
    electricTimer = offTime;
    SilenceElectricLoop(effects);
}

void Spikes::SilenceElectricLoop(ISceneEffects& effects) {
    if (!electricSound) return;
    effects.StopTracked(electricSound);
    // Clearing the handle marks the electrode as silent for ResumeElectricLoop; electricOn stays
    // as it is, so silence alone does not disarm it.
    electricSound.reset();
}

void Spikes::ResumeElectricLoop(ISceneEffects& effects) {
    if (electrode && electricOn && !electricSound) electricSound = effects.PlayLooped("electric");
}

void Spikes::RotateSpikes() {
    rotated = !rotated;
    const float target = rotated ? baseAngle + 90 : baseAngle;
    turnFrom = std::trunc(rotation);
    turnTo = std::trunc(target);
    turnElapsed = 0;
    // Keeps the speed at 90 degrees per 0.3 seconds: going from 0 to 90 takes 0.3, while reversing
    // at 30 back to 0 takes 0.1.
    turnDuration = std::fabs(target - rotation) / 90.0f * TurnSecondsPer90;
    rotating = true;
    // Already at the target: the turn is finished at once rather than left running until the next
    // step.
    if (turnDuration <= 0) AdvanceTurn(0);
    if (button) button->scaleX = -button->scaleX;
}

void Spikes::AdvanceTurn(float delta) {
    turnElapsed += delta;
    // Testing the duration first keeps the division below away from zero, and past the end the
    // rotation snaps to turnTo so no overshoot remains. At 0.1 of 0.3 seconds a turn from 0 to 90
    // stands at 30.
    if (turnDuration <= 0 || turnElapsed >= turnDuration) {
        rotation = turnTo;
        rotating = false;
        return;
    }
    rotation = turnFrom + (turnTo - turnFrom) * (turnElapsed / turnDuration);
}

bool Spikes::ButtonContains(Vector world, bool slack) const {
    if (!button) return false;
    const float extra = slack ? Button::TOUCH_SLACK : 0.0f;
    // The box is level with the world axes and centred on the strip, so the strip's rotation does
    // not tilt it.
    return std::fabs(world.X - x) <= buttonHalfSize.X + extra &&
           std::fabs(world.Y - y) <= buttonHalfSize.Y + extra;
}

void Spikes::PressButton(int pointer) {
    pressingPointer = pointer;
    if (button) ShowPressed(*button, true);
}

bool Spikes::ReleaseButton(int pointer, Vector world) {
    if (pointer != pressingPointer) return false;
    // The pointer is let go even when it was lifted away from the button, so the button can be
    // pressed again.
    pressingPointer = -1;
    if (button) ShowPressed(*button, false);
    return ButtonContains(world, true);
}

void Spikes::CancelPress() {
    pressingPointer = -1;
    if (button) ShowPressed(*button, false);
}

}  // namespace corvx
