// View 4, the question before the progress is reset.
#include "menus/ResetView.h"

#include <algorithm>

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuParts.h"
#include "screens/ViewController.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/Text.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeImage;
using MenuParts::MakeText;
using MenuParts::NewGroup;

namespace {

// Where the popups' panel places its parts, in the design box: the question's middle, and the NO
// button's middle with YES right above it (as in the quit question).
constexpr float TextMiddleY = 590;
constexpr float NoMiddleY = 1060;
constexpr float DesignMiddleY = 720;

size_t LinesAt(Text& text, const std::string& string, float width) {
    text.SetStringandWidth(string, width);
    return text.formattedStrings.size();
}

float WidestLine(const Text& text) {
    float widest = 0;
    for (const FormattedString& line : text.formattedStrings) widest = std::max(widest, line.width);
    return widest;
}

}  // namespace

std::shared_ptr<ResetView> ResetView::CreateReset(const MenuViewKit& kit) {
    auto view = std::make_shared<ResetView>();
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, true, MenuViewId::Reset, nullptr,
                                                                      kit.delegate);
    view->AddChild(view->backdrop.Root);
    view->resetGroup = NewGroup();
    view->resetPanel = MakeImage("menu_popup", 0);
    view->resetPanel->name = "resetPanel";
    AnchorBoth(*view->resetPanel, Anchor::Center);
    view->resetGroup->AddChild(view->resetPanel);
    auto& resetText = view->resetText;
    resetText = MakeText("big_font", "");
    resetText->name = "resetText";
    resetText->align = Text::ALIGN_CENTER;
    AnchorBoth(*resetText, Anchor::Center);
    resetText->y = TextMiddleY - DesignMiddleY;
    view->resetGroup->AddChild(resetText);
    auto yes = kit.CreateButtonWithTextIDDelegate(Localized("YES"), MenuButtonId::ResetYes);
    auto no = kit.CreateButtonWithTextIDDelegate(Localized("NO"), MenuButtonId::ResetNo);
    AnchorBoth(*yes, Anchor::Center);
    AnchorBoth(*no, Anchor::Center);
    no->y = NoMiddleY - DesignMiddleY;
    yes->y = no->y - static_cast<float>(no->height);
    view->resetGroup->AddChild(yes);
    view->resetGroup->AddChild(no);
    view->AddChild(view->resetGroup);
    view->AddBackButton(kit, MenuButtonId::AboutOrResetBack);
    view->WrapResetText();
    return view;
}

// The question takes as many lines as it needs at its scale within the room, then the narrowest width
// that keeps that many lines: the lines come out of even length, so the last one never holds a single
// word (or, in a language written without spaces, a few characters).
void ResetView::WrapResetText() {
    if (!resetText) return;
    const std::string question = ResourceLookup::GetString("RESET_TEXT", false);
    float scale = TextScale;
    const float room = TextRoomWidth / scale;
    resetText->wrapLongWords = false;
    size_t lines = LinesAt(*resetText, question, room);
    if (WidestLine(*resetText) > room) {
        // A sentence without spaces (Japanese, Chinese) breaks between any two of its characters.
        resetText->wrapLongWords = true;
        lines = LinesAt(*resetText, question, room);
    }
    // Lines of even length: the narrowest width (to a unit) that still gives as many lines.
    float low = room / 2;
    float high = room;
    while (high - low > 1) {
        const float middle = (low + high) / 2;
        if (LinesAt(*resetText, question, middle) <= lines)
            high = middle;
        else
            low = middle;
    }
    LinesAt(*resetText, question, high);
    // A question taller than its room (a long translation) shrinks to it.
    if (resetText->height > 0)
        scale = std::min(scale, TextRoomHeight / static_cast<float>(resetText->height));
    resetText->scaleX = resetText->scaleY = scale;
}

void ResetView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    // Wrapped again with the fonts as they are now (a language change rebuilds them).
    WrapResetText();
    ViewController::PlaceFittedContent(resetGroup, ContentFit::Scale());
}

}  // namespace corvx
