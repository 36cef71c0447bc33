// The level-playing harness: a scene built from a level file, scripted pointers routed through the
// touch slots, and the record of how the level went.
#include "support/LevelPlayer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/MechanismCatalogInstall.h"
#include "content/ResourceMgr.h"
#include "content/TexturePackerAtlasParser.h"
#include "game/LevelPlacement.h"
#include "graphics/Camera2D.h"
#include "graphics/Texture2D.h"
#include "support/RecordingRenderBackend.h"

namespace corvx::testing {

const char* ToString(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Won:
            return "won";
        case LevelOutcome::Lost:
            return "lost";
        default:
            return "playing";
    }
}

std::string PlayResult::ToString() const {
    std::ostringstream text;
    // The qualified name reaches the free function, which this member of the same name would
    // otherwise hide.
    text << testing::ToString(outcome) << " with " << stars << " stars at tick " << endTick << " (ran "
         << ticksRun << ", " << winReports << " win reports)";
    return text.str();
}

std::vector<std::string> LevelPlayer::ShippedLevelFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVX_SOURCE_DIR) / "content/maps"))
        if (entry.path().extension() == ".xml") names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting makes it repeatable. The names compare as text:
    // "1_10.xml" comes before "1_2.xml".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// A shipped atlas as the content generator wrote it: the image's size and its frame list.
struct ShippedAtlas {
    int width = 0;
    int height = 0;
    ParsedTexturePackerAtlas frames;
};

// The shipped atlases, each read and parsed once per test process (the content does not change while the
// tests run): the level tests build thousands of scenes, and parsing the frame lists again for each one
// took a third of their time. Null for a name the content has no atlas for.
const ShippedAtlas* FindShippedAtlas(std::string_view name) {
    static std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    static std::map<std::string, std::unique_ptr<ShippedAtlas>, std::less<>> atlases;
    // Parsing runs with exceptions off. A missing or malformed file leaves a value that is not an
    // object, so the check below answers null for names not yet in the map.
    static const nlohmann::json sizes = [] {
        std::ifstream stream{std::filesystem::path(CORVX_CONTENT_DIR) / "images/image_dimensions.json"};
        return stream ? nlohmann::json::parse(stream, nullptr, false) : nlohmann::json();
    }();
    // The lock covers both lookup and filling, so two threads cannot parse the same atlas or
    // change the map at once.
    const std::lock_guard lock(mutex);
    if (const auto found = atlases.find(name); found != atlases.end()) return found->second.get();
    // The entry is made before the checks, so a name that fails them stays in the map as null and
    // is not looked up on disk again. Entries are never erased, which keeps the returned pointers
    // valid for the rest of the process.
    std::unique_ptr<ShippedAtlas>& atlas = atlases[std::string(name)];
    if (!sizes.is_object() || !sizes.contains("images") || !sizes["images"].contains(name)) return nullptr;
    std::ifstream stream{std::filesystem::path(CORVX_CONTENT_DIR) / "images" / (std::string(name) + ".json")};
    if (!stream) return nullptr;
    std::ostringstream json;
    json << stream.rdbuf();
    const nlohmann::json& size = sizes["images"][std::string(name)];
    atlas = std::make_unique<ShippedAtlas>(
        ShippedAtlas{size.value("w", 0), size.value("h", 0), TexturePackerAtlasParser::Parse(json.str())});
    return atlas.get();
}

}  // namespace

LevelPlayer::TextureSource LevelPlayer::ShippedTextures() {
    // Held by shared pointer so that copies of the returned function share one cache, while each
    // call of ShippedTextures starts a new one.
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>>();
    return [cache](std::string_view name) -> std::shared_ptr<Texture2D> {
        if (const auto found = cache->find(name); found != cache->end()) return found->second;
        // Stored as null first, so an unknown name is remembered too and the next request ends at
        // the find above.
        std::shared_ptr<Texture2D>& texture = (*cache)[std::string(name)];
        const ShippedAtlas* atlas = FindShippedAtlas(name);
        if (!atlas) return texture;
        texture = std::make_shared<Texture2D>();
        texture->InitWithHandle(std::make_shared<RecordingTextureHandle>(std::string(name)), atlas->width,
                                atlas->height);
        ResourceMgr::SetQuadsInfo(*texture, atlas->frames);
        ResourceMgr::SetOffsetsInfo(*texture, atlas->frames);
        return texture;
    };
}

LevelPlayer::LevelPlayer(const std::function<void(GameScene&)>& setUp)
    : LevelPlayer(MechanismServices(), setUp) {}

LevelPlayer::LevelPlayer(LevelMechanismServices services, const std::function<void(GameScene&)>& setUp)
    : scene(std::make_shared<GameScene>(std::move(services))) {
    // Linked before setUp runs, so the set-up works on a scene that already has its delegate.
    scene->Link(this);
    if (setUp) setUp(*scene);
}

LevelPlayer::~LevelPlayer() {
    // Unlinked before Dispose, so the scene no longer holds a pointer to this player while it is
    // torn down or if another owner keeps it alive.
    scene->Link(nullptr);
    scene->Dispose();
}

// A file that does not parse returns before the scene is touched. Otherwise the scene builds the
// level inside the loader call, and its levelBuilt flag decides the answer. On success the error
// string is left as it was.
bool LevelPlayer::LoadFile(const std::filesystem::path& file, std::string* error) {
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_file(file.c_str());
    if (!parsed) {
        if (error) *error = file.string() + ": " + parsed.description();
        return false;
    }
    scene->XmlLoaderFinishedWithfromwithSuccess(XmlContent(document), file.string(), true);
    if (!scene->Outcome().levelBuilt && error) *error = file.string() + ": the level did not build";
    return scene->Outcome().levelBuilt;
}

// The name takes the place of the file path that LoadFile passes to the scene. Text that does not
// parse never reaches the scene.
bool LevelPlayer::LoadText(const std::string& xml, const std::string& name) {
    auto document = std::make_shared<pugi::xml_document>();
    if (!document->load_string(xml.c_str())) return false;
    scene->XmlLoaderFinishedWithfromwithSuccess(XmlContent(document), name, true);
    return scene->Outcome().levelBuilt;
}

namespace {

Vector PointOf(const nlohmann::json& value, const std::filesystem::path& file) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw std::runtime_error(file.string() + ": a point is written [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

// Each swipe or tap entry becomes one stroke at once. Separate down, move and up entries are
// gathered by pointer into press strokes, so two fingers may be interleaved in the script.
Solution Solution::Read(const std::filesystem::path& file) {
    std::ifstream stream(file);
    if (!stream) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions off, malformed JSON gives a value that is not an object, and the check below
    // reports it with the file name.
    const nlohmann::json data = nlohmann::json::parse(stream, nullptr, false);
    if (!data.is_object() || !data.contains("level") || !data["level"].is_string() ||
        !data.contains("input") || !data["input"].is_array())
        throw std::runtime_error(file.string() + ": needs \"level\" and an \"input\" list");
    Solution solution;
    solution.level = data["level"].get<std::string>();
    solution.ticks = data.value("ticks", 1200);
    // The press each pointer holds, as an index into the strokes.
    std::map<int, size_t> held;
    for (const nlohmann::json& step : data["input"]) {
        if (!step.is_object() || !step.contains("tick") || !step["tick"].is_number_integer())
            throw std::runtime_error(file.string() + ": every input has a whole \"tick\"");
        SolutionStroke stroke;
        stroke.tick = step["tick"].get<int>();
        stroke.pointer = step.value("pointer", 0);
        if (step.contains("swipe")) {
            const nlohmann::json& line = step["swipe"];
            if (!line.is_array() || line.size() != 2)
                throw std::runtime_error(file.string() + ": a swipe is [[x, y], [x, y]]");
            stroke.kind = SolutionStroke::Kind::Swipe;
            stroke.from = PointOf(line[0], file);
            stroke.to = PointOf(line[1], file);
            // At least one move, since Events divides by this count.
            stroke.moves = std::max(step.value("moves", 4), 1);
            solution.strokes.push_back(stroke);
            continue;
        }
        if (step.contains("tap")) {
            stroke.kind = SolutionStroke::Kind::Tap;
            stroke.from = stroke.to = PointOf(step["tap"], file);
            solution.strokes.push_back(stroke);
            continue;
        }
        PointerEvent event{stroke.tick, PointerEvent::Kind::Down, stroke.pointer, {}};
        if (step.contains("down")) {
            event.at = PointOf(step["down"], file);
        } else if (step.contains("move")) {
            event.kind = PointerEvent::Kind::Move;
            event.at = PointOf(step["move"], file);
        } else if (step.contains("up")) {
            event.kind = PointerEvent::Kind::Up;
            event.at = PointOf(step["up"], file);
        } else {
            throw std::runtime_error(file.string() + ": an input is a swipe, tap, down, move or up");
        }
        // A down opens a press; a move or an up without one opens its own.
        const auto open = held.find(stroke.pointer);
        // Entries down at 10, move at 12 and up at 15 on one pointer make a single press with tick
        // 10 and three events. A second down before the up starts another press, and later events
        // of that pointer go to it.
        if (event.kind == PointerEvent::Kind::Down || open == held.end()) {
            stroke.kind = SolutionStroke::Kind::Press;
            stroke.from = stroke.to = event.at;
            // Taken before the push, so it is the index of the stroke about to be added. An index
            // stays right when the vector grows, where a pointer would not.
            held[stroke.pointer] = solution.strokes.size();
            solution.strokes.push_back(stroke);
        }
        SolutionStroke& press = solution.strokes[held[stroke.pointer]];
        press.events.push_back(event);
        // Follows the latest event, so a finished press ends with the point of its last one.
        press.to = event.at;
        // Forgetting the press here makes the next event on this pointer open a new one.
        if (event.kind == PointerEvent::Kind::Up) held.erase(stroke.pointer);
    }
    return solution;
}

// Turns the stroke into timed events without changing it. Swipes and taps are made from the hand's
// timing, while a press keeps its own spacing and takes only its start tick and pointer from here.
std::vector<PointerEvent> SolutionStroke::Events(const Hand& hand) const {
    const int pointerUsed = hand.onePointer ? 0 : pointer;
    std::vector<PointerEvent> out;
    switch (kind) {
        case Kind::Swipe: {
            const int count = hand.swipeMoves > 0 ? hand.swipeMoves : moves;
            out.push_back({tick, PointerEvent::Kind::Down, pointerUsed, from});
            for (int i = 1; i <= count; ++i) {
                // Runs from 1/count up to 1, so the last move lands on the end point. A swipe at
                // tick 100 from x 0 to x 40 in 4 moves goes down at 100, moves to 10, 20, 30 and
                // 40 at ticks 101 to 104, and is released at 105.
                const float t = static_cast<float>(i) / static_cast<float>(count);
                out.push_back({tick + i,
                               PointerEvent::Kind::Move,
                               pointerUsed,
                               {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t}});
            }
            out.push_back({tick + count + 1, PointerEvent::Kind::Up, pointerUsed, to});
            break;
        }
        case Kind::Tap:
            out.push_back({tick, PointerEvent::Kind::Down, pointerUsed, from});
            // The release is at least one tick after the press. With kMouse a tap at tick 50 is
            // released at 56.
            out.push_back({tick + std::max(hand.clickTicks, 1), PointerEvent::Kind::Up, pointerUsed, from});
            break;
        case Kind::Press:
            for (PointerEvent event : events) {
                // Works on a copy, moved by the gap between the stroke's tick and its first event.
                // When QueuePlay delays a stroke it changes only the stroke's tick, and this
                // carries the whole press along.
                event.tick += tick - events.front().tick;
                event.pointer = pointerUsed;
                out.push_back(event);
            }
            break;
    }
    return out;
}

// The pointers lead into this solution's own strokes, so they hold only while it lives and its
// list is unchanged. Strokes with equal ticks keep the script's order.
std::vector<const SolutionStroke*> Solution::ByTick() const {
    std::vector<const SolutionStroke*> order;
    for (const SolutionStroke& stroke : strokes) order.push_back(&stroke);
    std::stable_sort(order.begin(), order.end(),
                     [](const SolutionStroke* a, const SolutionStroke* b) { return a->tick < b->tick; });
    return order;
}

Solution Solution::ShiftedFrom(size_t from, int shift) const {
    Solution out = *this;
    const std::vector<const SolutionStroke*> order = ByTick();
    for (size_t i = from; i < order.size(); ++i) {
        // The order points into this object, so the distance from its first stroke gives the index
        // of the same stroke in the copy.
        SolutionStroke& stroke = out.strokes[static_cast<size_t>(order[i] - strokes.data())];
        stroke.tick += shift;
        // The events move with the stroke's tick, which keeps the gap that Events adds unchanged.
        for (PointerEvent& event : stroke.events) event.tick += shift;
    }
    // Only a later shift extends the budget; a negative one leaves it alone.
    out.ticks += std::max(shift, 0);
    return out;
}

Solution Solution::Shifted(int delay, int shift) const {
    // Strokes at 10, 40 and 80 with delay 5 and shift 3 first become 10, 43 and 83, then 15, 48
    // and 88. A budget of 600 becomes 608.
    return ShiftedFrom(1, shift).ShiftedFrom(0, delay);
}

std::pair<std::string, int> LevelPlayer::QueueSolution(const std::filesystem::path& file) {
    const Solution solution = Solution::Read(file);
    return {solution.level, QueuePlay(solution)};
}

// Queues copies of the events, so the solution need not outlive the call. Ticks are the player's
// own count, which does not restart with each Run.
int LevelPlayer::QueuePlay(const Solution& solution, const Hand& hand) {
    int behind = 0;
    int released = -1;  // the tick a one-pointer hand let go of its last stroke
    // The script's hand queues the strokes as written: events of one tick keep the script's order.
    std::vector<const SolutionStroke*> order = solution.ByTick();
    if (!hand.onePointer)
        for (size_t i = 0; i < order.size(); ++i) order[i] = &solution.strokes[i];
    for (const SolutionStroke* stroke : order) {
        SolutionStroke timed = *stroke;
        // A kMouse swipe pressed at 100 is released at 109. A stroke written for 105 is then
        // pressed at 110, which is 5 ticks late.
        if (hand.onePointer && timed.tick <= released) {
            const int late = released + 1 - timed.tick;
            timed.tick += late;
            // Each delay is measured from the script's own tick and already includes what earlier
            // strokes caused, so the budget needs the largest one, not their sum.
            behind = std::max(behind, late);
        }
        const std::vector<PointerEvent> made = timed.Events(hand);
        for (const PointerEvent& event : made) Queue(event);
        if (!made.empty()) released = std::max(released, made.back().tick);
    }
    return solution.ticks + behind;
}

void LevelPlayer::Tap(int at, Vector point, int pointer) {
    Down(at, pointer, point);
    // One tick apart, so a scene step runs between press and release.
    Up(at + 1, pointer, point);
}

void LevelPlayer::Swipe(int at, Vector from, Vector to, int moves, int pointer) {
    // A count below one would leave nothing to divide by in the loop.
    moves = std::max(moves, 1);
    Down(at, pointer, from);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        Move(at + i, pointer, {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
    }
    Up(at + moves + 1, pointer, to);
}

void LevelPlayer::Queue(PointerEvent event) {
    // Stable: events of one tick keep the order they were queued in.
    const auto after =
        std::upper_bound(events.begin(), events.end(), event,
                         [](const PointerEvent& a, const PointerEvent& b) { return a.tick < b.tick; });
    // Keeps the list sorted by tick, which Run relies on to deliver it in a single forward pass.
    events.insert(after, event);
}

Vector LevelPlayer::ToWorld(Vector levelPoint) const {
    return {levelPoint.X * LevelPlacement::LevelScale + scene->Level().MapOrigin().X,
            levelPoint.Y * LevelPlacement::LevelScale + scene->Level().MapOrigin().Y};
}

// The camera offset is taken off before the zoom: world x 150 with offset 100 and zoom 2 gives
// screen x 100.
Vector LevelPlayer::ToScreen(Vector levelPoint) const {
    const Vector world = ToWorld(levelPoint);
    const Camera2D& camera = *scene->CameraState().camera;
    return {(world.X - camera.offset.X) * camera.zoom, (world.Y - camera.offset.Y) * camera.zoom};
}

void LevelPlayer::Deliver(const PointerEvent& event) {
    // Converted at delivery, not when queued, so a script point in level units still hits its
    // place after the camera has moved.
    const Vector at = ToScreen(event.at);
    switch (event.kind) {
        case PointerEvent::Kind::Down: {
            // The scene knows touches by slot, not by pointer id. A slot of -1 means there is
            // none, and the event is dropped, here and in the two cases below.
            const int32_t slot = slots.Take(event.pointer);
            if (slot != -1) scene->TouchDownXYIndex(at.X, at.Y, slot);
            break;
        }
        case PointerEvent::Kind::Move: {
            const int32_t slot = slots.Find(event.pointer);
            if (slot != -1) scene->TouchMoveXYIndex(at.X, at.Y, slot);
            break;
        }
        case PointerEvent::Kind::Up: {
            const int32_t slot = slots.Release(event.pointer);
            if (slot != -1) scene->TouchUpXYIndex(at.X, at.Y, slot);
            break;
        }
    }
}

// The tick count, the result and the held slots live in the player, so a further call continues
// where the last one stopped and adds to the same result.
PlayResult LevelPlayer::Run(int ticks, bool stopAtEnd) {
    // The cast cuts off a fraction of a tick; the two extra ticks cover that and leave room for
    // the report.
    const int reportTicks = static_cast<int>(GameScene::WinReportDelay / GameScene::StepSeconds) + 2;
    int stopAt = -1;
    // Events whose tick has already gone by are skipped without being delivered.
    size_t next = 0;
    while (next < events.size() && events[next].tick < tick) ++next;
    for (int i = 0; i < ticks; ++i, ++tick) {
        // Input goes in before the step, so the scene update of that tick already sees it.
        for (; next < events.size() && events[next].tick == tick; ++next) Deliver(events[next]);
        const int32_t before = scene->Outcome().levelFlow.outcome;
        scene->Update(1.0f / 60.0f);
        ++result.ticksRun;
        const int32_t after = scene->Outcome().levelFlow.outcome;
        if (after != before) result.flowChanges.push_back({tick, before, after});
        // Only the first win or loss sets the end, also across several calls. If the level had
        // ended in an earlier call, no early stop is set and this one runs all its ticks.
        if (result.endTick == -1 &&
            (after == LevelFlowState::WinBegun || after == LevelFlowState::LossBegun)) {
            result.endTick = tick;
            result.outcome = after == LevelFlowState::WinBegun ? LevelOutcome::Won : LevelOutcome::Lost;
            result.stars = scene->Level().starsCollected;
            if (stopAtEnd) stopAt = tick + reportTicks;
        }
        if (stopAt != -1 && tick >= stopAt) {
            // Leaving the loop skips its own increment, so the tick just stepped is counted here.
            // Without this the next call would use the same tick again.
            ++tick;
            break;
        }
    }
    // Drops what was delivered or skipped. Events for later ticks stay queued for the next call.
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(next));
    // With no end reached, the stars are those held when play stopped.
    if (result.endTick == -1) result.stars = scene->Level().starsCollected;
    return result;
}

void LevelPlayer::LevelWon(const LevelResult& won) {
    ++result.winReports;
    // The reported count replaces the one Run took when the win began.
    result.stars = won.stars;
}

// The objects are inserted as they are, so they must be well-formed XML elements, and special
// characters in attributes must already be escaped.
std::string Level(const std::string& objects) {
    return "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
           "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\"/></layer><layer name=\"objects\">" +
           objects + "</layer></level>";
}

}  // namespace corvx::testing
