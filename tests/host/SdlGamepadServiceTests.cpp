// Gamepads: a virtual SDL gamepad is opened as it arrives, its Back button reaches the router once per
// press, and unplugging it closes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/input/SdlGamepadService.h"
#include "host/input/SdlInputRouter.h"

namespace corvx::testing {
namespace {

// Runs a real gamepad service behind a real input router, with SDL's virtual joystick in place of
// hardware. Plugging a pad or pressing its button only queues SDL events; Drain then carries them
// to the router, so a test sees no effect before it has drained. The pad is known by its instance
// id, which the helpers share through the fixture. The last test swaps SDL's listing, opening and
// closing for three lambdas, so that a failed open can be staged.
class SdlGamepadServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a focused window SDL drops gamepad input unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        service = SdlGamepadService::Create();
        // The skip ends SetUp here but TearDown still runs, hence its null check on the service
        // and its test for a device of -1.
        if (!service) GTEST_SKIP() << "SDL gamepads cannot start here: " << SDL_GetError();
        router.AttachGamepads(service);
        router.Back = [this] { ++backs; };
        Drain();
    }
    void TearDown() override {
        // Detached while the router still has the service, so the drain below lets it close the
        // pad before it is disposed.
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        Drain();
        router.AttachGamepads(nullptr);
        if (service) service->Dispose();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }

    // Hands every queued SDL event to the router, which shows it to the gamepad service first.
    void Drain() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) router.HandleEvent(event);
    }
    void Plug() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The device index can shift as pads come and go; the instance id stays with this pad.
        id = SDL_JoystickGetDeviceInstanceID(device);
    }
    void Unplug() {
        SDL_JoystickDetachVirtual(device);
        // Marks the pad as gone, or TearDown would detach it a second time.
        device = -1;
        Drain();
    }
    void SetBack(bool down) {
        // SDL finds only opened joysticks by id, so the service must have opened the pad first.
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(stick, nullptr);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, down ? 1 : 0);
        SDL_JoystickUpdate();
        Drain();
    }

    std::shared_ptr<SdlGamepadService> service;
    SdlInputRouter router;
    int backs = 0;
    int device = -1;
    SDL_JoystickID id = -1;
};

TEST_F(SdlGamepadServiceTest, AVirtualGamepadIsOpenedAndItsBackButtonCallsBackOncePerPress) {
    Plug();
    Drain();
    ASSERT_TRUE(service->IsOpen(id));

    SetBack(true);
    SetBack(true);  // held
    EXPECT_EQ(backs, 1);
    SetBack(false);
    SetBack(true);
    EXPECT_EQ(backs, 2);

    Unplug();
    EXPECT_FALSE(service->IsOpen(id));
    EXPECT_EQ(service->OpenCount(), 0u);
}

TEST_F(SdlGamepadServiceTest, GamepadsConnectedBeforeStartAreOpenedAndDisposeClosesThem) {
    Plug();
    // Seen only through the list, as at start-up, before any event.
    service->OpenConnected();
    EXPECT_TRUE(service->IsOpen(id));
    service->OpenConnected();
    EXPECT_EQ(service->OpenCount(), 1u);

    // Plug's arrival event is still queued; TearDown's drain would otherwise hand it to a disposed
    // service, which throws.
    router.AttachGamepads(nullptr);
    service->Dispose();
    EXPECT_EQ(service->OpenCount(), 0u);
    EXPECT_THROW(service->OpenConnected(), std::logic_error);
    SDL_Event event{};
    EXPECT_THROW(service->HandleEvent(event), std::logic_error);
}

TEST(SdlGamepadServiceOps, AGamepadThatFailsToOpenIsSkipped) {
    std::vector<SDL_GameController*> closed;
    SdlGamepadService service(
        [] {
            return std::vector<SDL_JoystickID>{1, 2};
        },
        [](SDL_JoystickID id) { return id == 2 ? reinterpret_cast<SDL_GameController*>(0x10) : nullptr; },
        [&](SDL_GameController* pad) { closed.push_back(pad); });
    service.OpenConnected();
    EXPECT_FALSE(service.IsOpen(1));
    EXPECT_TRUE(service.IsOpen(2));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 2;
    service.HandleEvent(removed);
    EXPECT_EQ(closed, std::vector<SDL_GameController*>{reinterpret_cast<SDL_GameController*>(0x10)});
    // The removal has already closed pad 2, so Dispose must not close it again.
    service.Dispose();
    EXPECT_EQ(closed.size(), 1u);
}

}  // namespace
}  // namespace corvx::testing
