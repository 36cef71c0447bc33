// Plays a level file in a real scene without a window: pointer input scripted by tick (down, move, up,
// taps, swipes in level units), one scene step per tick, and the outcome it came to (won, lost, still
// playing) with the stars collected, the tick it ended on and every change of the level-flow record.
// Solutions for the shipped levels are JSON files in tests/support/solutions/.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameScene.h"
#include "game/TouchSlots.h"

namespace corvx {
class Texture2D;
}

namespace corvx::testing {

enum class LevelOutcome { Playing, Won, Lost };
const char* ToString(LevelOutcome outcome);

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    int tick = 0;
    Kind kind = Kind::Down;
    int pointer = 0;  // touch id: 0 is the mouse, fingers count from 1
    Vector at;        // level units, as the level file writes positions
};

struct FlowChange {
    int tick = 0;
    int32_t from = 0;
    int32_t to = 0;
};

struct PlayResult {
    LevelOutcome outcome = LevelOutcome::Playing;
    int stars = 0;     // collected when the level ended (or when play stopped)
    int endTick = -1;  // the tick the win or the loss began; -1 while playing
    int ticksRun = 0;
    int winReports = 0;  // LevelWon calls the scene made
    std::vector<FlowChange> flowChanges;
    std::string ToString() const;
};

// A hand on the input: how long its swipes and taps take. The script's own hand swipes in the moves each
// swipe writes and taps for one tick, each stroke on the pointer it names (fingers may overlap).
struct Hand {
    int swipeMoves = 0;       // a swipe's moves, one a tick, released the tick after; 0 keeps the script's
    int clickTicks = 1;       // ticks from a tap's press to its release
    bool onePointer = false;  // a mouse: every stroke on pointer 0, each pressed after the last was released
};

// The mouse a player holds: a swipe takes about 8 frames, a click holds the button about 6.
constexpr Hand kMouse{8, 6, true};

// One action of a solution on one pointer: a swipe, a tap, or a press written event by event (its down,
// moves and up at the ticks the script gives).
struct SolutionStroke {
    enum class Kind { Swipe, Tap, Press };
    Kind kind = Kind::Tap;
    int tick = 0;  // the press
    int pointer = 0;
    Vector from, to;  // a swipe's line; a tap's point is `from`
    int moves = 4;
    std::vector<PointerEvent> events;  // a press's events (each with its own tick)
    // The stroke's pointer events as `hand` makes them, from its tick on.
    std::vector<PointerEvent> Events(const Hand& hand) const;
};

// A scripted solution: {"level": "1_1.xml", "ticks": 600, "input": [...]} where each input is
// {"tick": t, "swipe": [[x, y], [x, y]], "moves": n, "pointer": p}, {"tick": t, "tap": [x, y]}, or
// {"tick": t, "down" | "move" | "up": [x, y], "pointer": p} (one press: its down to its up on one pointer).
struct Solution {
    std::string level;
    int ticks = 1200;
    std::vector<SolutionStroke> strokes;  // in the order the script writes them

    // Raises std::runtime_error naming the file on a malformed one.
    static Solution Read(const std::filesystem::path& file);
    // Every stroke `delay` ticks later, and the strokes pressed after the first one `shift` more (the
    // budget grows by both).
    Solution Shifted(int delay, int shift = 0) const;
    // The strokes pressed from stroke `from` on (in the order of their ticks) `shift` ticks later.
    Solution ShiftedFrom(size_t from, int shift) const;
    // The strokes in the order of their press ticks.
    std::vector<const SolutionStroke*> ByTick() const;
};

class LevelPlayer : public IGameSceneDelegate {
public:
    using TextureSource = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;
    // The shipped atlases of the generated content (their frame lists and image sizes) as textures
    // without pixels, so that the level's pictures get the sizes their collision boxes are laid out
    // for. Unknown names give none. Each source makes its own textures, once each; the frame lists are read
    // once per process.
    static TextureSource ShippedTextures();
    // The file names of the shipped levels ("1_1.xml", ...), sorted.
    static std::vector<std::string> ShippedLevelFiles();
    // A set-up that gives the scene the shipped pictures.
    static void UseShippedTextures(GameScene& scene) { scene.textures = ShippedTextures(); }

    // `setUp` runs on the new scene before anything is loaded (extra loaders, mechanisms, services). The
    // scene gets the game's own mechanism catalog, or the given services.
    explicit LevelPlayer(const std::function<void(GameScene&)>& setUp = {});
    explicit LevelPlayer(LevelMechanismServices services, const std::function<void(GameScene&)>& setUp = {});
    ~LevelPlayer() override;
    // The harness shows no overlay: the scene always plays.
    int32_t OverlayMode() const override { return 0; }

    // Reads a level file into the scene (the level build); false with `error` set when it did not build.
    bool LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    bool LoadText(const std::string& xml, const std::string& name = "maps/test.xml");
    // Reads a solution (see `Solution`) and queues its input as the script's hand makes it. Answers the
    // level file name and the tick budget. Raises std::runtime_error naming the file on a malformed one.
    std::pair<std::string, int> QueueSolution(const std::filesystem::path& file);
    // Queues the solution's input as `hand` makes it. A one-pointer hand presses each stroke at its tick
    // or, while the last stroke is still held, on the tick after its release; the budget grows by the
    // ticks it fell behind. Answers the budget.
    int QueuePlay(const Solution& solution, const Hand& hand = {});

    void Down(int tick, int pointer, Vector at) { Queue({tick, PointerEvent::Kind::Down, pointer, at}); }
    void Move(int tick, int pointer, Vector at) { Queue({tick, PointerEvent::Kind::Move, pointer, at}); }
    void Up(int tick, int pointer, Vector at) { Queue({tick, PointerEvent::Kind::Up, pointer, at}); }
    void Tap(int tick, Vector at, int pointer = 0);
    // Down at `tick`, `moves` moves one tick apart along the line, up on the tick after the last.
    void Swipe(int tick, Vector from, Vector to, int moves = 4, int pointer = 0);

    // Steps until `ticks` steps ran or, when `stopAtEnd`, the level was won or lost (then one more
    // WinReportDelay so the report arrives).
    PlayResult Run(int ticks, bool stopAtEnd = true);

    GameScene& Scene() { return *scene; }
    Vector ToScreen(Vector levelPoint) const;
    Vector ToWorld(Vector levelPoint) const;
    void LevelWon(const LevelResult& result) override;

private:
    void Queue(PointerEvent event);
    void Deliver(const PointerEvent& event);

    std::shared_ptr<GameScene> scene;
    std::vector<PointerEvent> events;
    TouchSlots slots;
    PlayResult result;
    int tick = 0;
};

// A level document on an 853x480 map with the desktop rope physics, holding the given objects.
std::string Level(const std::string& objects);

}  // namespace corvx::testing
