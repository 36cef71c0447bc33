// View 1, the options: the cut style, sound and music (and the voice in the vantrel look), language,
// reset and credits.
#pragma once

#include <memory>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;
class Image;

class OptionsView : public MenuView {
public:
    static std::shared_ptr<OptionsView> CreateOptions(const MenuViewKit& kit);
    void LayOut(const ViewportLayoutSnapshot& layout) override;

    std::shared_ptr<FittedGroup> optionsGroup;
    std::shared_ptr<Image> optionsShadow;
};

}  // namespace corvx
