// The program entry's steps, from the command line to the hand-over to a host.
#include "host/ProgramEntry.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessRun.h"
#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelSession.h"
#include "app/playtest/PlaytestHandshake.h"
#include "app/playtest/PlaytestLog.h"
#include "content/ContentPaths.h"
#include "content/ResourceMgr.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/BoundedFile.h"
#include "core/ImageHeader.h"
#include "core/JsonNesting.h"
#include "core/RunVersion.h"
#include "host/CommandLine.h"
#include "host/CrashHandlers.h"
#include "host/DesktopHost.h"
#include "host/HostOptions.h"
#include "host/LoggingSetup.h"
#include "host/NativeMessageBox.h"
#include "host/posix/FatalSignals.h"
#include "presentation/MenuTheme.h"
#include "save/Preferences.h"

namespace corvx {

std::string ProgramEntry::UnusableContentMessage(const std::string& reason,
                                                 const std::string& contentFolder) {
    return "Corvanta cannot start because a file of its content is missing or damaged.\n\n" + reason +
           "\n\nContent folder: " + contentFolder + "\nReinstalling the game restores the content.";
}

void ProgramEntry::ReportUnusableContent(const std::string& reason, std::ostream& err) {
    const std::string folder = ContentPaths::GetContentRootAbsolute();
    Log::Write(*Log::For("Sdl.Host"), ProgramEntryLog::ContentUnusable, reason, folder);
    err << "The game's content cannot be used: " << reason << " Content folder: " << folder << std::endl;
    // Unattended runs ("--sdl-frames") never wait on a box.
    if (CrashDialog::Enabled.load())
        NativeMessageBox::Show(NativeMessageBox::ErrorFlag, "Corvanta",
                               UnusableContentMessage(reason, folder), 0,
                               {{0, "OK", NativeMessageBox::DefaultKeysFlags}});
}

std::optional<std::string> ProgramEntry::ContentFailureReason(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidDataError& e) {
        return e.what();
    } catch (const FileNotFoundError& e) {
        return e.what();
    } catch (const KeyNotFoundError& e) {
        return e.what();
    } catch (const FormatError& e) {
        return e.what();
    } catch (const JsonTooDeepError& e) {
        return e.what();
    } catch (const ImageRefusedError& e) {
        return e.what();
    } catch (const UnreadableFileError& e) {
        return e.what();
    } catch (...) {
        return std::nullopt;
    }
}

int ProgramEntry::Run(const std::vector<std::string>& written, std::ostream& out, std::ostream& err) {
    if (written.size() == 1 && written[0] == "--sdl-probe-gl") return DesktopHost::ProbeOpenGl();
    // "--option=value" and "--option value" are one thing to every reader below, the host's included.
    const std::vector<std::string> args = CommandLine::SplitJoinedValues(written);

    CommandLineResult command = CommandLine::Parse(args);
    if (command.LevelPath && command.LevelArgument)
        command.LevelPath = CommandLine::ResolveLevelPath(*command.LevelArgument, *command.LevelPath,
                                                          ContentPaths::GetContentRootAbsolute());
    if (command.Error) {
        err << *command.Error << std::endl;
        return 1;
    }
    MenuTheme::Value = command.MenuTheme;

    std::string handshake;
    if (command.LevelRequested) {
        XmlContent root;
        std::string error;
        if (!CustomLevelFile::TryLoad(command.LevelPath, root, error)) {
            err << error << std::endl;
            return 1;
        }
        CustomLevelSession::Activate(command.LevelPath);
        handshake = PlaytestHandshake::Announce(out);
    }

    // Every value given is checked in both modes, the log level and the host's options too, so that a
    // headless run never takes what a windowed one refuses. The host's options are checked before
    // anything starts, so a mistyped value is a command-line refusal rather than a crash dialog.
    const LogLevelChoice level = LoggingSetup::ParseLevel(args);
    if (level.Error) {
        err << *level.Error << std::endl;
        return 1;
    }
    HostOptions hostOptions;
    try {
        hostOptions = HostOptions::Parse(args);
    } catch (const CommandLineError& refusal) {
        err << refusal.what() << std::endl;
        return 1;
    }

    if (command.Headless) {
        // A headless playtest is a level designer's check: what the level's loading repairs or refuses
        // (a value clamped, an element ignored) reaches the tool that started it, as the log's own lines
        // on standard error. What the loading of the save files sets aside or ignores is said there in
        // every headless run. Standard output keeps its lines.
        struct HeadlessWarnings {
            explicit HeadlessWarnings(std::ostream& err) {
                std::vector<std::string> categories{"Preferences"};
                if (CustomLevelSession::IsActive())
                    for (std::string& category : LoggingSetup::LevelCategories())
                        categories.push_back(std::move(category));
                Log::Factory(LoggingSetup::StreamFactory(err, LogLevel::Warning, std::move(categories)));
            }
            ~HeadlessWarnings() { Log::Factory(nullptr); }
        } warnings(err);
        // Content that cannot be used ends a headless run as it ends a windowed one: named, no abort.
        try {
            return HeadlessRun::Run(out);
        } catch (...) {
            const std::optional<std::string> reason = ContentFailureReason(std::current_exception());
            if (!reason) throw;
            ReportUnusableContent(*reason, err);
            return UnusableContentExitCode;
        }
    }

    if (hostOptions.PretendVersion) RunVersion::Pretend(*hostOptions.PretendVersion);

    const std::filesystem::path saveFolder = Preferences::SaveDirectory();
    const std::shared_ptr<LogFactory> logging =
        LoggingSetup::Create(saveFolder, level.Level, std::chrono::system_clock::now());
    Log::Factory(logging);
    CrashHandlers::Install(logging, saveFolder / "logs");
    CrashDialog::Enabled = std::find(args.begin(), args.end(), "--sdl-frames") == args.end();
    // A signal that ended the last run left a report: the player hears of it now.
    FatalSignals::Install(logging->CurrentLogPath(), saveFolder / FatalSignals::ReportFileName);
    CrashHandlers::ReportPreviousCrash(saveFolder / FatalSignals::ReportFileName);

    if (CustomLevelSession::IsActive()) {
        auto playtest = Log::For("Playtest");
        Log::Write(*playtest, PlaytestLog::SessionActive, CustomLevelSession::LevelPath().value_or(""));
        Log::Write(*playtest, PlaytestLog::Handshake, handshake);
    }
    auto preferences = Log::For("Preferences");
    for (const StartupDiagnostic& note : Preferences::DrainStartupDiagnostics())
        StartupLog::Write(*preferences, note.Level, note.Message);

    // The host fills the service slots and empties them again when it is disposed, after stopping the
    // background work of the update check and the rich presence.
    // The host's closing summary is held back until the logging has drained and stopped, so that it is
    // the last line even when background work (a presence peer that never answers) logs while it ends.
    std::ostringstream summary;
    std::unique_ptr<IDesktopHost> host = DesktopHost::Create(hostOptions, summary);
    int code = 0;
    try {
        code = host->Run(args);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        host->Dispose();
        // The installation's files, not a fault of the game: the player is told which file, no crash.
        if (const std::optional<std::string> reason = ContentFailureReason(failure)) {
            ReportUnusableContent(*reason, err);
            Log::Factory(nullptr);
            logging->Dispose();
            return UnusableContentExitCode;
        }
        // The host first, then the crash handling, which completes the log files.
        CrashHandlers::OnUnhandled(failure, true);
        return UnhandledFailureExitCode;
    }
    host->Dispose();
    Log::Factory(nullptr);
    logging->Dispose();
    out << summary.str() << std::flush;
    return code;
}

}  // namespace corvx
