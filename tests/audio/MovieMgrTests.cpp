// Movie manager: the player it picks, the finish notice to its listener and disposal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/MovieMgr.h"
#include "audio/VideoPlayerNone.h"
#include "platform/PlatformServices.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

using testing::ScopedLogCapture;

// Drives a movie manager through plays, stops, pauses and disposal, and checks what reaches its
// listener, its player and the log. A test installs a player factory before it builds the manager,
// or none to get the default player. The finish travels from the player's PlaybackFinished
// callback through the manager to the delegate, where this listener records the url. The scripted
// player separates starting a movie from ending it, so a test can look at the time in between.
class RecordingListener : public IMovieMgrDelegate {
public:
    void MoviePlaybackFinished(const std::string& url) override { finished.push_back(url); }
    std::vector<std::string> finished;
};

// A player that holds a movie until told that it ended.
class ScriptedPlayer : public VideoPlayerNone {
public:
    // Unlike the default player, which finishes inside Play, this one only stores the url.
    // IsPlaying then stays true until End is called.
    void Play(const std::string& url, bool mute) override {
        (void)mute;
        playing = url;
    }
    void Stop() override { ++stops; }
    bool IsPlaying() const override { return !playing.empty(); }
    void Dispose() override { ++disposals; }
    // Clears the url before the callback, so a handler that asks IsPlaying already gets false. The
    // callback is tested first because it is empty once the manager has unsubscribed, and calling
    // an empty std::function throws.
    void End() {
        playing.clear();
        if (PlaybackFinished) PlaybackFinished();
    }

    std::string playing;
    int stops = 0;
    int disposals = 0;
};

class MovieMgrTest : public ::testing::Test {
protected:
    // The factory is static and outlives a test. It is reset on both sides because the tests
    // install lambdas that capture their own locals by reference, which must not be called after
    // the test body ends.
    void SetUp() override { PlatformServices::Reset(); }
    void TearDown() override { PlatformServices::Reset(); }
};

TEST_F(MovieMgrTest, WithoutVideoTheListenerHearsTheFinishBeforePlayReturns) {
    ScopedLogCapture log;
    MovieMgr movies;
    ASSERT_TRUE(std::dynamic_pointer_cast<VideoPlayerNone>(movies.Player()));
    RecordingListener listener;
    movies.Delegate(&listener);

    movies.PlayURL("video_hd/intro.mp4", true);
    EXPECT_EQ(listener.finished, std::vector<std::string>{"video_hd/intro.mp4"});
    EXPECT_TRUE(
        log->Contains("Play video_hd/intro.mp4, mute=True, listener=RecordingListener", "PlayRequested"));
    EXPECT_TRUE(log->Contains("Finished video_hd/intro.mp4; notifying RecordingListener", "Finished"));

    log->Clear();
    movies.Stop();  // nothing is playing
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(MovieMgrTest, AFinishWithoutListenerIsAWarning) {
    ScopedLogCapture log;
    MovieMgr movies;
    movies.PlayURL("outro", false);
    EXPECT_TRUE(log->Contains("listener=nobody", "PlayRequested"));
    // A copy of the log is taken here; the warning has to be its last entry, after the one for the
    // play request.
    const auto entries = log->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().eventName, "FinishedUnobserved");
    EXPECT_EQ(entries.back().level, LogLevel::Warning);
    EXPECT_EQ(entries.back().category, "Media.Movie");
    EXPECT_EQ(entries.back().message, "Finished outro with no listener; nothing will leave the movie view");
}

TEST_F(MovieMgrTest, PauseAndResumeReachThePlayerAlways) {
    ScopedLogCapture log;
    MovieMgr movies;
    movies.Pause();
    EXPECT_TRUE(movies.Player()->IsPaused());
    EXPECT_TRUE(log->Contains("Pause requested: playing=False, alreadyPaused=False", "PauseRequested"));
    movies.Resume();
    EXPECT_FALSE(movies.Player()->IsPaused());
    EXPECT_TRUE(log->Contains("Resume requested: playing=False, paused=True", "ResumeRequested"));
}

TEST_F(MovieMgrTest, APlatformPlayerIsUsedAndStoppedOnlyWhilePlaying) {
    auto player = std::make_shared<ScriptedPlayer>();
    PlatformServices::VideoPlayerFactory = [&] { return player; };
    MovieMgr movies;
    EXPECT_EQ(movies.Player(), player);
    RecordingListener listener;
    movies.Delegate(&listener);

    // Nothing has been played yet, so the manager must keep this call from the player.
    movies.Stop();
    EXPECT_EQ(player->stops, 0);
    movies.PlayURL("intro", false);
    EXPECT_TRUE(listener.finished.empty());
    // The player's Stop only counts, so the movie still holds its url here and the finish arrives
    // later, from End.
    movies.Stop();
    EXPECT_EQ(player->stops, 1);
    player->End();
    EXPECT_EQ(listener.finished, std::vector<std::string>{"intro"});
}

TEST_F(MovieMgrTest, AFactoryThatGivesNoPlayerFallsBackToNone) {
    // A factory is installed but returns a null pointer, a different case from having no factory
    // at all.
    PlatformServices::VideoPlayerFactory = [] { return std::shared_ptr<IVideoPlayer>(); };
    MovieMgr movies;
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoPlayerNone>(movies.Player()));
}

TEST_F(MovieMgrTest, DisposeUnsubscribesAndFreesThePlayerOnce) {
    auto player = std::make_shared<ScriptedPlayer>();
    PlatformServices::VideoPlayerFactory = [&] { return player; };
    {
        // The inner scope makes the manager's destructor run after two explicit Dispose calls. The
        // count of 1 after the scope shows that the destructor does not dispose the player again.
        MovieMgr movies;
        EXPECT_TRUE(player->PlaybackFinished);
        movies.Dispose();
        movies.Dispose();
        EXPECT_FALSE(player->PlaybackFinished);
        EXPECT_EQ(player->disposals, 1);
    }
    EXPECT_EQ(player->disposals, 1);
    player->End();  // the manager is gone; nothing is called
}

TEST(VideoPlayerNone, FinishesOnlyForSubscribersAndNeverHasAFrame) {
    VideoPlayerNone player;
    player.Play("a", false);  // nobody listens: nothing happens
    int finishes = 0;
    player.PlaybackFinished = [&] { ++finishes; };
    player.Play("a", false);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetTexture(), nullptr);
    EXPECT_FALSE(player.IsTextureReady());
}

}  // namespace
}  // namespace corvx
