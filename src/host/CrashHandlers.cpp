// The unhandled-failure path of a windowed run and the crash dialog.
#include "host/CrashHandlers.h"

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "core/SystemEnvironment.h"
#include "host/LoggingSetup.h"
#include "host/NativeMessageBox.h"
#include "host/posix/FatalSignals.h"
#include "render/GraphicsBackendKind.h"

namespace corvx {

namespace fs = std::filesystem;

namespace {

// Carries a failure that escapes the run to the log and then to the player. Install puts the log
// factory and logs folder into one locked state and hooks std::terminate; OnTerminate passes the
// current exception to OnUnhandled, which logs it, shuts logging down and opens the dialog before
// the process aborts. A run ended by a signal is told about at a later start through
// ReportPreviousCrash, which uses the same wording and dialog. OnUnobserved just logs, leaving the
// run and its logging as they are.
struct Installed {
    std::mutex lock;
    std::shared_ptr<LogFactory> factory;
    std::optional<fs::path> logsFolder;
    std::terminate_handler previous = nullptr;
    bool active = false;
};

Installed& State() {
    static Installed state;
    return state;
}

// 0 when idle, 1 while OnUnhandled is at work. Being atomic, it lets one of several failing
// threads through without a lock.
std::atomic<int> guard{0};

[[noreturn]] void OnTerminate() {
    // The exception is null when std::terminate was called with none in flight; OnUnhandled then
    // logs "(none)" as the payload.
    CrashHandlers::OnUnhandled(std::current_exception(), true);
    // The player has been told and the log completed: the abort is not a second crash to report.
    FatalSignals::Ignore(SIGABRT);
    std::abort();
}

// The first failure of an aggregate, unfolding nested aggregates; none for an empty one.
std::exception_ptr FirstInner(const AggregateError& aggregate) {
    for (const std::exception_ptr& inner : aggregate.Inner) {
        if (!inner) continue;
        try {
            std::rethrow_exception(inner);
        } catch (const AggregateError& nested) {
            // A nested aggregate that holds no failure yields null and the search moves on: for
            // {null, {}, {A, B}} the answer is A.
            if (std::exception_ptr found = FirstInner(nested)) return found;
        } catch (...) {
            return inner;
        }
    }
    return nullptr;
}

}  // namespace

void CrashHandlers::Install(std::shared_ptr<LogFactory> factory, fs::path logsFolder) {
    Installed& state = State();
    std::lock_guard lock(state.lock);
    state.factory = std::move(factory);
    state.logsFolder = std::move(logsFolder);
    // The previous handler is saved on the first Install alone. Saving it again would store
    // OnTerminate itself, and Uninstall could no longer bring back the original.
    if (!state.active) state.previous = std::set_terminate(OnTerminate);
    state.active = true;
}

void CrashHandlers::Uninstall() {
    Installed& state = State();
    std::lock_guard lock(state.lock);
    if (state.active) std::set_terminate(state.previous);
    state.active = false;
    state.factory.reset();
    state.logsFolder.reset();
}

std::string CrashHandlers::Describe(std::exception_ptr failure) {
    std::string what;
    // Rethrowing is how the type behind an exception_ptr is learned. The first matching handler
    // wins, so the wrappers are caught ahead of std::exception: an error thrown with
    // std::throw_with_nested around runtime_error("disk full") is described by "disk full". The
    // recursion goes on until nothing is left to unwrap.
    try {
        if (failure) std::rethrow_exception(failure);
        what = "Unknown failure.";
    } catch (const AggregateError& aggregate) {
        if (const std::exception_ptr inner = FirstInner(aggregate)) return Describe(inner);
        what = ShortTypeName(typeid(aggregate)) + ": " + aggregate.what();
    } catch (const std::nested_exception& nested) {
        // The aggregate's first inner failure describes the crash better than its wrapper.
        if (nested.nested_ptr()) return Describe(nested.nested_ptr());
        what = "Unknown failure.";
    } catch (const std::exception& ex) {
        what = ShortTypeName(typeid(ex)) + ": " + ex.what();
    } catch (const std::string& text) {
        what = text.empty() ? "Unknown failure." : text;
    } catch (const char* text) {
        what = text && *text ? text : "Unknown failure.";
    } catch (...) {
        what = "Unknown failure.";
    }
    return DescribeText(what);
}

std::string CrashHandlers::DescribeText(const std::string& what) {
    return "The game stopped unexpectedly.\n\n" + what +
           "\n\nA log of this session has been saved. Your progress is unaffected.";
}

bool CrashHandlers::ReportPreviousCrash(const fs::path& reportFile) {
    const std::optional<FatalSignals::Report> report = FatalSignals::TakeReport(reportFile);
    if (!report) return false;
    if (!report->Unreadable.empty()) {
        Log::Write(*Log::For("Sdl.Host"), CrashHandlersLog::CrashReportUnreadable, reportFile.string(),
                   report->Unreadable);
        return true;
    }
    const std::string what = FatalSignals::Describe(*report);
    Log::Write(*Log::For("Sdl.Host"), CrashHandlersLog::PreviousCrash, what,
               report->LogFile.empty() ? "(none)" : report->LogFile);
    // Copied under the lock and used after its release: the dialog waits for the player, and
    // holding the lock meanwhile would block Install, Uninstall and OnUnhandled.
    std::optional<fs::path> logsFolder;
    {
        Installed& state = State();
        std::lock_guard lock(state.lock);
        logsFolder = state.logsFolder;
    }
    CrashDialog::Show("Corvanta", DescribeText(what), logsFolder);
    return true;
}

void CrashHandlers::OnUnhandled(std::exception_ptr failure, bool terminating) {
    int idle = 0;
    // The exchange succeeds just when the guard is 0. A failure arriving while another is being
    // reported is dropped here, so a second dialog does not open over the first.
    if (!guard.compare_exchange_strong(idle, 1)) return;
    try {
        auto logger = Log::For("Sdl.Host");
        try {
            if (failure) std::rethrow_exception(failure);
            Log::Write(*logger, CrashHandlersLog::UnhandledPayload, terminating, "(none)");
        } catch (const std::exception& ex) {
            Log::WriteException(*logger, CrashHandlersLog::Unhandled, ex, terminating);
        } catch (const std::string& text) {
            Log::Write(*logger, CrashHandlersLog::UnhandledPayload, terminating,
                       text.empty() ? "(none)" : text);
        } catch (const char* text) {
            Log::Write(*logger, CrashHandlersLog::UnhandledPayload, terminating,
                       text && *text ? text : "(none)");
        } catch (...) {
            Log::Write(*logger, CrashHandlersLog::UnhandledPayload, terminating, "(none)");
        }
        // Logging is detached before the factory is disposed, so that later log calls are not
        // directed at a factory being shut down.
        Log::Factory(nullptr);
        std::shared_ptr<LogFactory> factory;
        std::optional<fs::path> logsFolder;
        {
            Installed& state = State();
            std::lock_guard lock(state.lock);
            factory = state.factory;
            logsFolder = state.logsFolder;
        }
        // Disposed ahead of the dialog, which may stay open for long: the log is complete even if
        // the process is killed while it waits.
        if (factory) factory->Dispose();
        CrashDialog::Show("Corvanta", Describe(failure), logsFolder);
    } catch (...) {
    }
    // Stands after the catch-all, so the guard is released even when logging or the dialog threw.
    guard.store(0);
}

void CrashHandlers::OnUnobserved(std::exception_ptr failure) {
    try {
        // A null failure throws nothing, so nothing is logged.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& ex) {
        // An exception thrown inside a handler is not caught by the handlers beside it, so each
        // logging call needs its own try to keep errors from escaping.
        try {
            Log::WriteException(*Log::For("Sdl.Host"), CrashHandlersLog::Unobserved, ex);
        } catch (...) {
        }
    } catch (...) {
        try {
            Log::Write(*Log::For("Sdl.Host"), CrashHandlersLog::Unobserved);
        } catch (...) {
        }
    }
}

int32_t CrashDialog::Prompt(const std::string& title, const std::string& message, bool canOpenFolder) {
    std::vector<NativeMessageBox::Button> buttons;
    if (canOpenFolder) buttons.push_back({1, "Open log location", 0});
    buttons.push_back({0, "OK", NativeMessageBox::DefaultKeysFlags});
    return NativeMessageBox::Show(NativeMessageBox::ErrorFlag, title, message, 0, buttons);
}

void CrashDialog::Show(const std::string& title, const std::string& message,
                       const std::optional<fs::path>& logsFolder) {
    if (!Enabled.load()) return;
    std::error_code error;
    // A folder that is unset, empty, gone or unreadable removes the open button; the message
    // itself is still shown.
    const bool canOpen = logsFolder && !logsFolder->empty() && fs::is_directory(*logsFolder, error);
    if (Prompt(title, message, canOpen) == 1 && canOpen) OpenFolder(*logsFolder);
}

bool CrashDialog::OpenFolder(const fs::path& path) {
    std::error_code error;
    // The error_code overload answers false instead of throwing when the path cannot be examined,
    // so such a path is refused as well.
    if (path.empty() || !fs::is_directory(path, error)) return false;
    // An absolute path cannot be mistaken for an option of the opener.
    const fs::path absolute = fs::absolute(path, error);
    if (error) return false;
    return SystemEnvironment::Current().OpenWithDefaultHandler(absolute.string());
}

}  // namespace corvx
