// View 4, the question before the progress is reset: on a panel like the popups', the question wrapped
// into lines of even length, and YES above NO.
#pragma once

#include <memory>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;
class Image;
class Text;

class ResetView : public MenuView {
public:
    static std::shared_ptr<ResetView> CreateReset(const MenuViewKit& kit);
    void LayOut(const ViewportLayoutSnapshot& layout) override;
    // Sets the localized question, wrapped into the panel.
    void WrapResetText();

    // The room the question has on the panel, design units.
    static constexpr float TextRoomWidth = 1000;
    static constexpr float TextRoomHeight = 500;
    // The question's scale; a question taller than its room shrinks to it.
    static constexpr float TextScale = 0.8f;

    std::shared_ptr<FittedGroup> resetGroup;
    // The "menu_popup" panel the question and the buttons stand on.
    std::shared_ptr<Image> resetPanel;
    std::shared_ptr<Text> resetText;
};

}  // namespace corvx
