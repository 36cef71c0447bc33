// View 4, the question before the progress is reset: the question and YES above NO.
#pragma once

#include <memory>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;
class Text;

class ResetView : public MenuView {
public:
    static std::shared_ptr<ResetView> CreateReset(const MenuViewKit& kit);
    void LayOut(const ViewportLayoutSnapshot& layout) override;
    // Sets the localized question, wrapped for the current window.
    void WrapResetText();

    std::shared_ptr<FittedGroup> resetGroup;
    std::shared_ptr<Text> resetText;
};

}  // namespace corvx
