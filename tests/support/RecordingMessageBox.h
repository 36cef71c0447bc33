// A message box presenter that shows nothing and records what it was asked to show; `answer` is the
// button it reports pressed and `whileShown` runs while the box would be up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/NativeMessageBox.h"

namespace corvx::testing {

class RecordingMessageBox final : public NativeMessageBox::IPresenter {
public:
    std::optional<int32_t> Present(uint32_t flags, const std::string& title, const std::string& message,
                                   const std::vector<NativeMessageBox::Button>& buttons) override {
        ++shown;
        lastFlags = flags;
        lastTitle = title;
        lastMessage = message;
        lastButtons = buttons;
        if (whileShown) whileShown();
        return answer;
    }
    int shown = 0;
    uint32_t lastFlags = 0;
    std::string lastTitle, lastMessage;
    std::vector<NativeMessageBox::Button> lastButtons;
    std::optional<int32_t> answer = 0;
    std::function<void()> whileShown;
};

}  // namespace corvx::testing
