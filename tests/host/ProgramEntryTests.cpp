// Content that cannot be used ends a windowed start with a message naming the file: logged, on standard
// error and, when dialogs are allowed, in a message box. (The whole run is tested under Xvfb by
// CorvxWindow.nopacks.)
#include "host/ProgramEntry.h"

#include <gtest/gtest.h>

#include <sstream>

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

}  // namespace
