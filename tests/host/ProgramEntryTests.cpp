// Content that cannot be used ends a windowed start with a message naming the file: logged, on standard
// error and, when dialogs are allowed, in a message box. (The whole run is tested under Xvfb by
// CorvxWindow.nopacks.)
#include "host/ProgramEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/HeadlessAssetPlatform.h"
#include "content/ResourceMgr.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/BoundedFile.h"
#include "core/ImageHeader.h"
#include "core/JsonNesting.h"
#include "host/CrashHandlers.h"
#include "host/NativeMessageBox.h"
#include "support/CapturingLog.h"
#include "support/RecordingMessageBox.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class UnusableContent : public ::testing::Test {
protected:
    void SetUp() override { NativeMessageBox::SetPresenter(box); }
    void TearDown() override {
        CrashDialog::Enabled = false;
        NativeMessageBox::SetPresenter(nullptr);
    }
    std::shared_ptr<RecordingMessageBox> box = std::make_shared<RecordingMessageBox>();
};

TEST_F(UnusableContent, IsLoggedWrittenToStandardErrorAndShownNamingTheFile) {
    const std::string reason = "Failed to load pack config file 'qvroriginal_packs.json'.";
    for (const bool dialogs : {true, false}) {
        CrashDialog::Enabled = dialogs;
        ScopedLogCapture log;
        std::ostringstream err;
        ProgramEntry::ReportUnusableContent(reason, err);
        EXPECT_NE(err.str().find("qvroriginal_packs.json"), std::string::npos) << err.str();
        EXPECT_TRUE(log->Contains("qvroriginal_packs.json", "ContentUnusable"));
        EXPECT_EQ(box->shown, 1) << dialogs;  // shown once, by the run with dialogs; never unattended
    }
    EXPECT_EQ(box->lastFlags, NativeMessageBox::ErrorFlag);
    EXPECT_EQ(box->lastTitle, "Corvanta");
    EXPECT_EQ(box->lastButtons.size(), 1u);
    EXPECT_NE(box->lastMessage.find("qvroriginal_packs.json"), std::string::npos);
    EXPECT_NE(box->lastMessage.find("Content folder: "), std::string::npos);
}

TEST(UnusableContentMessage, NamesTheReasonAndTheFolder) {
    const std::string text = ProgramEntry::UnusableContentMessage(
        "packlist.json root must be an object or array.", "/games/corvanta/content");
    EXPECT_NE(text.find("packlist.json root must be an object or array."), std::string::npos);
    EXPECT_NE(text.find("Content folder: /games/corvanta/content"), std::string::npos);
}

// Every failure a content file causes takes the clean "content cannot be used" path; any other failure
// is a fault of the game and goes to the crash handling.
TEST(UnusableContentMessage, FailuresOfContentFilesAreToldApartFromFaultsOfTheGame) {
    const std::pair<std::exception_ptr, std::optional<std::string>> cases[] = {
        {std::make_exception_ptr(InvalidDataError("a.json is broken")), "a.json is broken"},
        {std::make_exception_ptr(FileNotFoundError("Resource 'x' is missing the PNG.", "x.png")),
         "Resource 'x' is missing the PNG. File name: 'x.png'"},
        {std::make_exception_ptr(KeyNotFoundError("image_dimensions.json has no \"images\" member.")),
         "image_dimensions.json has no \"images\" member."},
        {std::make_exception_ptr(FormatError("bad size")), "bad size"},
        {std::make_exception_ptr(JsonTooDeepError("a.json nests")), "a.json nests"},
        {std::make_exception_ptr(ImageRefusedError("b.png claims")), "b.png claims"},
        {std::make_exception_ptr(UnreadableFileError("c.ttf is 9 bytes")), "c.ttf is 9 bytes"},
        {std::make_exception_ptr(std::runtime_error("a fault of the game")), std::nullopt},
        {std::make_exception_ptr(std::logic_error("a fault of the game")), std::nullopt},
        {std::make_exception_ptr(42), std::nullopt},
    };
    for (const auto& [failure, reason] : cases)
        EXPECT_EQ(ProgramEntry::ContentFailureReason(failure), reason);
}

// The box shows the folder after its label on one line, however deep the game is installed.
TEST(UnusableContentMessage, TheWrappedBoxKeepsTheFolderWithItsLabelForAnyFolderLength) {
    for (const size_t length : {1u, 40u, 63u, 64u, 65u, 80u, 200u, 1000u}) {
        const std::string folder = "/" + std::string(length, 'd');
        const std::string text = NativeMessageBox::WrapMessage(
            ProgramEntry::UnusableContentMessage("Failed to load pack config file 'a.json'.", folder));
        const std::string shown = folder.substr(0, std::min<size_t>(folder.size(), 64));
        EXPECT_NE(text.find("\nContent folder: " + shown), std::string::npos) << length << "\n" << text;
    }
}

}  // namespace
