// The entry points the host drives after start-up: one tick per fixed step, one draw per presented
// frame, pause and resume, surface changes, touch lists and the back action. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Application.h"
#include "core/LanguageHelper.h"
#include "core/Log.h"
#include "core/TouchTypes.h"

namespace corvx {

class GameLifecycleLog {
public:
    static constexpr LogEvent AlreadyInitialized{
        1011, "AlreadyInitialized", LogLevel::Warning,
        "Init requested while the runtime is already running; ignored."};
    // The trace of a played level (category "Game.Trace", shown with --log-level trace): the position of
    // every active candy body after each tick and every touch as the game takes it, numbered by the run's
    // ticks, so that two runs of one scripted level can be compared tick by tick.
    static constexpr LogEvent CandyStep{1012, "CandyStep", LogLevel::Trace, "Tick {Tick}: candy {Positions}"};
    static constexpr LogEvent TouchTaken{1013, "TouchTaken", LogLevel::Trace,
                                         "Tick {Tick}: touch {Pointer} {State} at {Position}"};
};

class GameLifecycle {
public:
    static constexpr int32_t NotStarted = 0;
    static constexpr int32_t Started = 1;  // the first frame is still to come
    static constexpr int32_t Running = 2;

    // Starts the runtime once: language, fast trigonometry tables, the application and its launch.
    static void InitRuntime(Language language);
    // One fixed step; the host passes 16 ms. Nothing advances before the runtime starts or while paused.
    static void Tick(float milliseconds);
    // One frame, between the host's BeginFrame and EndFrame; plain black until the runtime starts.
    static void OnDrawFrame();
    static void RenderFrame();
    // Pausing does not nest: one resume undoes any number of pauses.
    static void PauseRuntime();
    static void ResumeRuntime();
    static void OnSurfaceChanged(int width, int height, float pixelScale);
    // Releases before presses before moves, whatever the order within the list.
    static void ProcessTouches(const TouchList& touches);
    // True when a screen handled the back action.
    static bool BackPressed();

    static Application* Instance() { return application.get(); }
    static int32_t State() { return state; }
    static void MarkStarted();
    static bool IsPaused() { return paused; }
    // The ticks the host has asked for since the start, paused ones included (the frames of a stepped
    // run).
    static int64_t TicksRun() { return ticksRun; }

    // Clears the frame to opaque black.
    static void ClearToBlack();
    // Back to a process that has not started the engine: the application and its shared services, the
    // lifecycle state, the capture hook, the timers, fresh resource and sound managers and the
    // preferences (tests and benchmarks that start the engine more than once).
    static void Reset();

private:
    static inline std::unique_ptr<Application> application;
    static inline int32_t state = NotStarted;
    static inline bool paused = false;
    static inline int64_t ticksRun = 0;
};

}  // namespace corvx
