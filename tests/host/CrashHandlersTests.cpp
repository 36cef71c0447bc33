// The crash path with a recording message box and a recording opener: nothing is ever shown or opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <stdexcept>

#include "core/FrameworkTypes.h"
#include "core/SystemEnvironment.h"
#include "host/CrashHandlers.h"
#include "host/NativeMessageBox.h"
#include "host/posix/FatalSignals.h"
#include "host/posix/PosixSystemEnvironment.h"
#include "render/GraphicsBackendKind.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"
#include "support/RecordingMessageBox.h"

using namespace corvx;
using namespace corvx::testing;
namespace fs = std::filesystem;

namespace {

// Records what would be handed to the desktop instead of starting anything.
class RecordingEnvironment final : public ISystemEnvironment {
public:
    std::string GetVariable(std::string_view) const override { return {}; }
    fs::path ExecutablePath() const override { return {}; }
    std::string LoginName() const override { return {}; }
    std::string HomeFolder() const override { return {}; }
    int64_t HeapBytes() const override { return 0; }
    int64_t ResidentBytes() const override { return 0; }
    void ReplaceFile(const fs::path&, std::string_view) const override {}
    // Recording works in a const method because only the vector behind the shared pointer changes,
    // not the member. Returning true tells the caller that the target was opened.
    bool OpenWithDefaultHandler(const std::string& target) const override {
        opened->push_back(target);
        return true;
    }
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
};

// Puts a recording presenter and environment in place of the process-wide ones for the length of
// one case. Both are held by shared pointer, so a case can still read what they recorded after
// handing them over.
class CrashHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeMessageBox::SetPresenter(presenter);
        SystemEnvironment::Install(environment);
        // With this flag off, CrashDialog::Show returns without reaching the presenter, so every
        // case that expects a box depends on it.
        CrashDialog::Enabled = true;
    }
    void TearDown() override {
        // The handlers go first, while the recorders are still in place. The flag, the presenter
        // and the environment are process-wide and would otherwise carry over into later cases.
        CrashHandlers::Uninstall();
        CrashDialog::Enabled = false;
        NativeMessageBox::SetPresenter(nullptr);
        // The runner's own environment again, for the cases that follow.
        SystemEnvironment::Install(std::make_shared<PosixSystemEnvironment>());
    }
    std::shared_ptr<RecordingMessageBox> presenter = std::make_shared<RecordingMessageBox>();
    std::shared_ptr<RecordingEnvironment> environment = std::make_shared<RecordingEnvironment>();
    TempFolder folder;
};

TEST_F(CrashHandlersTest, UnhandledFailureIsLoggedThenShownWithTheFolderButton) {
    ScopedLogCapture capture;
    CrashHandlers::Install(nullptr, folder.Path());
    // 1 is the id of the "Open log location" button, so the box answers as if the player had
    // pressed it.
    presenter->answer = 1;
    // The flag becomes the "terminating=True" of the log line checked below.
    CrashHandlers::OnUnhandled(std::make_exception_ptr(std::runtime_error("boom")), true);

    EXPECT_TRUE(capture->Contains("Unhandled exception, terminating=True", "Unhandled"));
    EXPECT_EQ(presenter->shown, 1);
    EXPECT_EQ(presenter->lastFlags, NativeMessageBox::ErrorFlag);
    EXPECT_EQ(presenter->lastTitle, "Corvanta");
    // The failure stands between the two fixed sentences as type and text, with blank lines around
    // it and no "std::" before the type name.
    EXPECT_EQ(
        presenter->lastMessage,
        "The game stopped unexpectedly.\n\nruntime_error: boom\n\nA log of this session has been saved. Your "
        "progress is unaffected.");
    // The first value of a button is the id the box answers with: 1 opens the folder, 0 is plain
    // OK.
    const std::vector<NativeMessageBox::Button> buttons = {{1, "Open log location", 0}, {0, "OK", 3}};
    EXPECT_EQ(presenter->lastButtons, buttons);
    // Comparing the whole list also proves that the folder was opened exactly once, and as an
    // absolute path.
    EXPECT_EQ(*environment->opened, (std::vector<std::string>{fs::absolute(folder.Path()).string()}));
}

TEST_F(CrashHandlersTest, AMissingFolderLeavesOnlyOkAndASecondFailureDuringTheDialogIsIgnored) {
    CrashHandlers::Install(nullptr, folder.Path() / "missing");
    presenter->answer = 1;  // even a stray 1 must not open anything
    // Runs while the first box is still up, so OnUnhandled is entered again from inside itself. If
    // the second call were not dropped, it would raise a second box and shown would pass 1.
    presenter->whileShown = [] {
        CrashHandlers::OnUnhandled(std::make_exception_ptr(std::logic_error("again")), true);
    };
    // A thrown std::string does not derive from std::exception, so the handler must cope with a
    // payload that has no what().
    CrashHandlers::OnUnhandled(std::make_exception_ptr(std::string("payload")), false);
    EXPECT_EQ(presenter->shown, 1);
    EXPECT_EQ(presenter->lastButtons, (std::vector<NativeMessageBox::Button>{{0, "OK", 3}}));
    EXPECT_TRUE(environment->opened->empty());
}

TEST_F(CrashHandlersTest, DisabledDialogAndUnshowableBoxNeverOpenTheFolder) {
    CrashDialog::Enabled = false;
    // Show is called directly here, without Install, so the flag and the answer are tested apart
    // from the handlers.
    CrashDialog::Show("t", "m", folder.Path());
    EXPECT_EQ(presenter->shown, 0);
    CrashDialog::Enabled = true;
    presenter->answer = std::nullopt;  // the box could not be shown: counts as OK
    CrashDialog::Show("t", "m", folder.Path());
    // Still 1 after two calls to Show: the disabled one never reached the presenter, and the
    // second was counted although it gave no answer.
    EXPECT_EQ(presenter->shown, 1);
    EXPECT_TRUE(environment->opened->empty());
}

TEST_F(CrashHandlersTest, DescribesTheInnerFailureOfAWrapper) {
    std::exception_ptr wrapped;
    try {
        try {
            throw std::invalid_argument("inner cause");
        } catch (...) {
            // throw_with_nested stores the exception being handled at that moment, so it has to be
            // called inside the inner catch block. The result is a runtime_error that also carries
            // the invalid_argument.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        // The exception_ptr keeps the wrapper, and the cause inside it, alive after the catch
        // block ends.
        wrapped = std::current_exception();
    }
    // The blank lines on both sides are part of the search, so a description that put "outer"
    // beside the inner cause would fail.
    EXPECT_NE(CrashHandlers::Describe(wrapped).find("\n\ninvalid_argument: inner cause\n\n"),
              std::string::npos);
    // An int has neither a what() nor a nested cause, which leaves the fixed fallback text.
    EXPECT_NE(CrashHandlers::Describe(std::make_exception_ptr(42)).find("\n\nUnknown failure.\n\n"),
              std::string::npos);
}

TEST_F(CrashHandlersTest, AnAggregateIsDescribedByItsFirstInnerFailureUnfoldingNestedOnes) {
    const auto inner = std::make_exception_ptr(std::out_of_range("first cause"));
    // The leading null must be passed over, and "second" must not be picked. For the "nested" case
    // below, the path is outer, then this aggregate, past the null, to "out_of_range: first
    // cause".
    const auto nested = std::make_exception_ptr(
        AggregateError("nested", {nullptr, inner, std::make_exception_ptr(std::runtime_error("second"))}));
    const struct {
        const char* name;
        std::exception_ptr failure;
        // Only the line about the failure; DescribeText puts the fixed sentences around it before
        // the comparison.
        const char* described;
    } cases[] = {
        {"one inner", std::make_exception_ptr(AggregateError("All kinds failed.", {inner})),
         "out_of_range: first cause"},
        {"nested", std::make_exception_ptr(AggregateError("outer", {nested})), "out_of_range: first cause"},
        {"empty", std::make_exception_ptr(AggregateError("Nothing inside.", {})),
         "AggregateError: Nothing inside."},
    };
    // An aggregate with no inner failures has nothing to unfold, so it is described by its own
    // type and message.
    for (const auto& c : cases)
        EXPECT_EQ(CrashHandlers::Describe(c.failure), CrashHandlers::DescribeText(c.described)) << c.name;

    // And the dialog the player sees says the same.
    CrashHandlers::Install(nullptr, folder.Path());
    CrashHandlers::OnUnhandled(cases[0].failure, true);
    EXPECT_NE(presenter->lastMessage.find("\n\nout_of_range: first cause\n\n"), std::string::npos);
}

TEST_F(CrashHandlersTest, TheCrashReportOfTheLastRunIsLoggedShownOnceAndRemoved) {
    ScopedLogCapture capture;
    CrashHandlers::Install(nullptr, folder.Path());
    const fs::path report = folder.Path() / FatalSignals::ReportFileName;
    // The report is one key=value pair per line. All four values go into the log line, while the
    // dialog text leaves out the log path.
    WriteTextFile(report,
                  "signal=11\nname=SIGSEGV\ntime=2026-03-14T09:26:53Z\nlog=/saves/logs/corvx-1.log\n");

    EXPECT_TRUE(CrashHandlers::ReportPreviousCrash(report));
    EXPECT_TRUE(
        capture->Contains("The previous run stopped: Fatal signal SIGSEGV (11) at 2026-03-14T09:26:53Z; its "
                          "log: /saves/logs/corvx-1.log",
                          "PreviousCrash"));
    EXPECT_EQ(presenter->shown, 1);
    EXPECT_EQ(presenter->lastMessage,
              CrashHandlers::DescribeText("Fatal signal SIGSEGV (11) at 2026-03-14T09:26:53Z"));
    // Removal is what makes the report a one-time event: the second call finds no file, returns
    // false and shows no further box.
    EXPECT_FALSE(fs::exists(report));
    // The next start has nothing to report.
    EXPECT_FALSE(CrashHandlers::ReportPreviousCrash(report));
    EXPECT_EQ(presenter->shown, 1);
}

// A file at the report's name that the crash handler cannot have written is not read as a report: one
// line says why, it is removed (a link itself, never what it points to) and no dialog tells of a crash.
TEST_F(CrashHandlersTest, ACrashReportThatCannotBeReadIsRemovedWithOneLineAndNoDialog) {
    CrashHandlers::Install(nullptr, folder.Path());
    const fs::path report = folder.Path() / FatalSignals::ReportFileName;
    const fs::path elsewhere = folder.Path() / "elsewhere.txt";
    const std::string real = "signal=11\nname=SIGSEGV\ntime=2026-03-14T09:26:53Z\nlog=/saves/logs/x.log\n";
    const struct {
        const char* name;
        // Puts the case's file at the report path when the loop reaches it. The lambdas capture by
        // reference, so the paths and the text above must outlive the table.
        std::function<void()> plant;
        const char* reason;
    } cases[] = {
        {"a file of 1 GB",
         [&] {
             // The content starts as a valid report, so only the size can rule it out: 1 << 30 is
             // 1073741824 bytes against a limit of 65536.
             WriteTextFile(report, real);
             fs::resize_file(report, uintmax_t{1} << 30);  // sparse: no gigabyte is written
         },
         "it is 1073741824 bytes, more than the 65536 a report takes"},
        {"a link to a report",
         [&] {
             // The target holds a valid report, so a reader that followed the link would announce
             // a crash.
             WriteTextFile(elsewhere, real);
             fs::create_symlink(elsewhere, report);
         },
         "it is a link"},
        {"a dangling link", [&] { fs::create_symlink(folder.Path() / "missing", report); }, "it is a link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0); }, "it is not a regular file"},
        {"garbage", [&] { WriteTextFile(report, "garbage\nsignal=abc\n"); }, "it names no signal"},
        {"empty", [&] { WriteTextFile(report, ""); }, "it names no signal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        // Each case plants at the same path and relies on the previous call having removed its
        // file: create_symlink and mkfifo both fail when the name is taken.
        c.plant();
        // True even though nothing could be read, unlike the false for a missing file. For the
        // FIFO, an ordinary blocking open for reading would wait here until a writer appeared.
        EXPECT_TRUE(CrashHandlers::ReportPreviousCrash(report));
        EXPECT_TRUE(capture->Contains(
            "The crash report " + report.string() + " cannot be read (" + c.reason + "); it was removed",
            "CrashReportUnreadable"));
        EXPECT_EQ(capture->Entries().size(), 1u);
        EXPECT_FALSE(capture->Contains("Fatal signal"));
        // The presenter is shared by all the cases and never reset, so 0 holds for the whole loop
        // so far.
        EXPECT_EQ(presenter->shown, 0);
        std::error_code error;
        // symlink_status looks at the link itself; fs::exists would follow a dangling link and
        // call it gone while it was still there.
        EXPECT_EQ(fs::symlink_status(report, error).type(), fs::file_type::not_found);
    }
    // What the link pointed to is left alone.
    EXPECT_EQ(ReadTextFile(elsewhere), real);
}

TEST_F(CrashHandlersTest, OnlyExistingFoldersAndWebLinksReachTheDesktop) {
    EXPECT_FALSE(CrashDialog::OpenFolder(folder.Path() / "missing"));
    WriteTextFile(folder.Path() / "file.txt", "x");
    EXPECT_FALSE(CrashDialog::OpenFolder(folder.Path() / "file.txt"));
    // Other schemes, something shaped like a command-line option, a web scheme with no host, and
    // nothing at all.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-e", "http://", "ftp://x", ""})
        EXPECT_FALSE(FrameworkTypes::OpenUrl(refused)) << refused;
    // The scheme is matched whatever its case, and the address is passed on unchanged, blank
    // included.
    EXPECT_TRUE(FrameworkTypes::OpenUrl("HTTPS://example.org/a b"));
    EXPECT_EQ(*environment->opened, (std::vector<std::string>{"HTTPS://example.org/a b"}));
}

// The pieces joined by line feeds.
std::string Lines(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        // Tells the first piece by its address, which works only because the loop variable is a
        // reference. With a copy, every piece would get a line feed in front.
        if (&piece != pieces.begin()) text.push_back('\n');
        text.append(piece);
    }
    return text;
}

TEST(NativeMessageBox, WrapsAtTheLastBlankWithinEightyColumns) {
    // With no blank to break at, the text is cut at the limit: 200 = 80 + 80 + 40.
    const std::string noBlanks(200, 'a');
    EXPECT_EQ(NativeMessageBox::WrapMessage(noBlanks),
              Lines({std::string(80, 'a'), std::string(80, 'a'), std::string(40, 'a')}));
    std::string blankAt70(100, 'b');
    // The blank at the break is dropped: 70 characters before it, 100 - 71 = 29 after it.
    blankAt70[70] = ' ';
    EXPECT_EQ(NativeMessageBox::WrapMessage(blankAt70), Lines({std::string(70, 'b'), std::string(29, 'b')}));
    // Exactly 80 columns still fit; the 81st character starts a new line.
    EXPECT_EQ(NativeMessageBox::WrapMessage(std::string(80, 'c')), std::string(80, 'c'));
    EXPECT_EQ(NativeMessageBox::WrapMessage(std::string(81, 'c')), Lines({std::string(80, 'c'), "c"}));
    // CR LF and a lone CR each become one line feed, and the final break is kept.
    EXPECT_EQ(NativeMessageBox::WrapMessage("a\r\nb\rc\n"), "a\nb\nc\n");
    // A character outside the basic plane at columns 79-80 moves whole to the next piece.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The emoji takes two columns, so after 79 letters it would end at column 81.
    std::string line(79, 'd');
    line.append(emoji).append("e");
    EXPECT_EQ(NativeMessageBox::WrapMessage(line), Lines({std::string(79, 'd'), emoji + "e"}));
}

// A label that opens a line stays with the start of its value, however long the value is; prose with a
// colon far into the line still wraps at its blanks.
TEST(NativeMessageBox, KeepsALabelWithItsValue) {
    // "Content folder: " is 16 columns, so 64 of the 70 letters fit beside it and 6 are left. With
    // the slash it is 17, leaving room for 63, then 80 and 57. The "Log: " line breaks at the
    // blank inside its value, after 45 columns. In the last case the blank after the colon is an
    // ordinary break, so the colon ends the first line.
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"Content folder: " + std::string(70, 'p'),
         Lines({"Content folder: " + std::string(64, 'p'), std::string(6, 'p')})},
        {"Content folder: /" + std::string(200, 'p'),
         Lines({"Content folder: /" + std::string(63, 'p'), std::string(80, 'p'), std::string(57, 'p')})},
        {"Content folder: " + std::string(10, 'p'), "Content folder: " + std::string(10, 'p')},
        {"Log: " + std::string(40, 'a') + " " + std::string(40, 'b'),
         Lines({"Log: " + std::string(40, 'a'), std::string(40, 'b')})},
        {std::string(45, 'x') + ": " + std::string(40, 'y'),
         Lines({std::string(45, 'x') + ":", std::string(40, 'y')})},
    };
    for (const auto& c : cases) EXPECT_EQ(NativeMessageBox::WrapMessage(c.line), c.expected) << c.line;
}

}  // namespace
