// Button looks, touch zone and the press, drag-out and release rules.
#include "visual/Button.h"

namespace corvx {

// Shows one of two child looks according to the pressed state and reports a press when the touch
// is released inside the zone. The looks are children whose ids equal the state values, so
// SetState can enable one and disable the other. Touch down sets the pressed state, dragging out
// of the widened zone cancels it, and dragging back does not restore it. The zone is measured from
// drawX and drawY, so the button must have been placed before touches arrive.
std::shared_ptr<Button> Button::InitWithID(int id) {
    buttonId = id;
    state = BUTTON_UP;
    touchLeftInc = touchRightInc = touchTopInc = touchBottomInc = 0;
    forcedTouchZoneX = forcedTouchZoneY = forcedTouchZoneWidth = forcedTouchZoneHeight = -1;
    return SharedAs<Button>();
}

std::shared_ptr<Button> Button::InitWithUpElementDownElementandID(std::shared_ptr<BaseElement> up,
                                                                  std::shared_ptr<BaseElement> down, int id) {
    InitWithID(id);
    AddChildwithID(std::move(up), BUTTON_UP);
    AddChildwithID(std::move(down), BUTTON_PRESSED);
    return SharedAs<Button>();
}

int Button::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    // Kept because child is moved from on the next line; the tree owns the element after that.
    BaseElement* look = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (used == -1) return used;
    look->parentAnchor = Anchor::TopLeft;
    // The pressed look sets the button's size, and SetState then brings the looks present into
    // line with the up state.
    if (used == BUTTON_PRESSED) {
        width = look->width;
        height = look->height;
        SetState(BUTTON_UP);
    }
    return used;
}

void Button::SetState(int newState) {
    state = newState;
    if (auto up = GetChild(BUTTON_UP)) up->SetEnabled(newState == BUTTON_UP);
    if (auto down = GetChild(BUTTON_PRESSED)) down->SetEnabled(newState == BUTTON_PRESSED);
}

bool Button::IsInTouchZoneXYforTouchDown(float px, float py, bool forTouchDown) {
    const float slack = forTouchDown ? 0 : TOUCH_SLACK;
    float zoneX, zoneY, zoneWidth, zoneHeight;
    // A forced width of -1, set by InitWithID, means no forced zone. Otherwise a width of 100 with
    // increments of 10 left and 5 right gives a zone 115 wide starting at drawX - 10, before
    // slack.
    if (forcedTouchZoneWidth != -1) {
        zoneX = drawX + forcedTouchZoneX - slack;
        zoneY = drawY + forcedTouchZoneY - slack;
        zoneWidth = forcedTouchZoneWidth + 2 * slack;
        zoneHeight = forcedTouchZoneHeight + 2 * slack;
    } else {
        zoneX = drawX - touchLeftInc - slack;
        zoneY = drawY - touchTopInc - slack;
        zoneWidth = static_cast<float>(width) + touchLeftInc + touchRightInc + 2 * slack;
        zoneHeight = static_cast<float>(height) + touchTopInc + touchBottomInc + 2 * slack;
    }
    return zoneX <= px && px < zoneX + zoneWidth && zoneY <= py && py < zoneY + zoneHeight;
}

bool Button::OnTouchDownXY(float px, float py) {
    BaseElement::OnTouchDownXY(px, py);
    if (state == BUTTON_UP && IsInTouchZoneXYforTouchDown(px, py, true)) {
        SetState(BUTTON_PRESSED);
        return true;
    }
    return false;
}

bool Button::OnTouchMoveXY(float px, float py) {
    BaseElement::OnTouchMoveXY(px, py);
    if (state != BUTTON_PRESSED) return false;
    if (IsInTouchZoneXYforTouchDown(px, py, false)) return true;
    SetState(BUTTON_UP);
    return false;
}

bool Button::OnTouchUpXY(float px, float py) {
    BaseElement::OnTouchUpXY(px, py);
    if (state != BUTTON_PRESSED) return false;
    // The state is reset before the zone test, so a release outside also lifts the button, and the
    // delegate finds it up.
    SetState(BUTTON_UP);
    if (!IsInTouchZoneXYforTouchDown(px, py, false)) return false;
    if (auto receiver = delegate.lock()) receiver->OnButtonPressed(buttonId);
    return true;
}

}  // namespace corvx
