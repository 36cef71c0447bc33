// The results box factory the application installs.
#include "app/ResultsBoxInstall.h"

#include "app/playtest/CustomLevelSession.h"
#include "core/ProcessSlots.h"
#include "game/ResultsBox.h"
#include "menus/BoxOpenClose.h"

namespace corvx {

// Fills the static slot the results box is made from; every call of the factory builds and
// initialises a new box.
void InstallResultsBox() {
    ResultsBox::Create = [](std::weak_ptr<IButtonDelegation> buttons, ViewController* controller) {
        auto box = std::make_shared<BoxOpenClose>();
        // The playtest question is asked per box, not at installation, so a session that begins or
        // ends later still counts.
        box->InitWithButtonDelegate(std::move(buttons), controller, CustomLevelSession::IsActive());
        return std::static_pointer_cast<ResultsBox>(box);
    };
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("ResultsBox", ProcessSlots::Phase::State, [] { ResultsBox::Create = nullptr; });
}  // namespace

}  // namespace corvx
