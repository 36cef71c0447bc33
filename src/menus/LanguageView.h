// View 11, the language selection: a grid of short buttons, one per language, as many per row as the
// window's width allows.
#pragma once

#include <cstdint>
#include <memory>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;

class LanguageView : public MenuView {
public:
    static std::shared_ptr<LanguageView> CreateLanguageSelection(const MenuViewKit& kit);
    void LayOut(const ViewportLayoutSnapshot& layout) override;
    // When the window now holds another number of buttons per row.
    bool NeedsRebuild(const ViewportLayoutSnapshot& layout) const override;

    // Language buttons per row for the current window (LanguageGridLayout::ColumnsFor).
    static int32_t LanguageColumns();

    std::shared_ptr<FittedGroup> languageGroup;
    // The buttons per row this view was built with.
    int32_t languageColumns = 0;
};

}  // namespace corvx
