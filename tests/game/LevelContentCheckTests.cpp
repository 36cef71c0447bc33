// The content check of the shipped packs as a player meets them: how many actions each level's scripted
// three-star solution takes (a press, its moves and its release are one action; a swipe or a tap is one),
// printed per pack with the mean; no level past a pack's first is won by one action; no level's winning
// input wins another level; level names are unique and exist in every language; the monster on its
// platform and everything a player taps or drags stand whole in the window at 16:9, 16:10 and 4:3; no
// tutorial text or sign covers a star or the monster at the start; and every tutorial text reads against
// what is drawn behind it (the pack's background, the water where the text stands below its surface, the
// shade of a night level) with a contrast of at least 4.5:1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/RopeRegistry.h"
#include "game/TargetStates.h"
#include "graphics/Camera2D.h"
#include "mechanisms/night/NightLighting.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "render/PngCodec.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;
using testing::LevelOutcome;
using testing::LevelPlayer;

const fs::path kSource{CORVX_SOURCE_DIR};
const fs::path kContent{CORVX_CONTENT_DIR};
const fs::path kMaps = kSource / "content/maps";
const fs::path kSolutions = kSource / "tests/support/solutions";

// The smallest contrast of body text against its background (WCAG 2, level AA).
constexpr double kBodyTextContrast = 4.5;
// Design units per level unit, and the small font's height and line step in design units.
constexpr double kLevelScale = 3;
constexpr double kFontHeight = 72;
constexpr double kLineStep = 102;
// A generous mean advance of the small font's Latin letters, as a share of its height.
constexpr double kAdvance = 0.5;
// Half the drawn size of a star and the box of the monster on its platform around its position (level
// units).
constexpr double kStarHalf = 28;
constexpr double kMonsterHalfWidth = 40, kMonsterAbove = 48, kMonsterBelow = 40;
// A sign picture is drawn centred on its position at its quad's size (220 design units).
constexpr double kSignHalf = 220 / kLevelScale / 2;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(ReadFile(path));
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

Picture Decode(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    const DecodedImage image = PngCodec::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return {image.width, image.height, image.rgba};
}

struct LevelId {
    int pack = 0;
    int level = 0;
};

LevelId IdOf(const std::string& file) {
    const std::string stem = fs::path(file).stem().string();
    const size_t cut = stem.find('_');
    return {std::stoi(stem.substr(0, cut)), std::stoi(stem.substr(cut + 1))};
}

fs::path SolutionOf(const std::string& file) {
    return kSolutions / (fs::path(file).stem().string() + ".json");
}

// A player's actions in a solution: every swipe, tap or press (with its moves and release) is one.
int ActionsOf(const fs::path& solution) {
    int actions = 0;
    const nlohmann::json steps = ReadJson(solution).at("input");
    for (const nlohmann::json& step : steps)
        if (step.contains("swipe") || step.contains("tap") || step.contains("down")) ++actions;
    return actions;
}

// The levels the packs ship, in play order: pack by pack as the pack list numbers them.
std::vector<std::string> PackLevels() {
    std::vector<std::string> files;
    int pack = 0;
    const nlohmann::json list = ReadJson(kSource / "content/packlist.json");
    for (const nlohmann::json& entry : list.at("entries")) {
        const nlohmann::json config =
            ReadJson(kSource / "content" / entry.at("boxDataName").get<std::string>());
        for (const nlohmann::json& box : config.at("packs")) {
            ++pack;
            for (int level = 1; level <= box.value("levelCount", 0); ++level)
                files.push_back(std::to_string(pack) + "_" + std::to_string(level) + ".xml");
        }
    }
    return files;
}

// Every key of a localization table, whatever section holds it, with its text.
std::map<std::string, std::string> LocaleTexts(std::string_view code) {
    std::map<std::string, std::string> texts;
    const nlohmann::json table = ReadJson(kSource / "content/locales" / (std::string(code) + ".json"));
    for (const auto& [section, entries] : table.items()) {
        if (!entries.is_object()) continue;
        for (const auto& [key, text] : entries.items())
            if (text.is_string()) texts[key] = text.get<std::string>();
    }
    return texts;
}

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::string Describe(const Box& box) {
    std::ostringstream out;
    out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
    return out.str();
}

// The number of UTF-8 code points of a string.
size_t Letters(const std::string& text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The lines a text drawn at `size` wraps into at `width` level units: words laid out one after the other
// at the font's generous mean advance.
int LinesOf(const std::string& text, double width, double size) {
    const double letterWidth = kFontHeight * kAdvance * size / kLevelScale;
    int lines = 1;
    double line = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const double w = static_cast<double>(Letters(word)) * letterWidth;
        const double withSpace = line > 0 ? line + letterWidth + w : w;
        if (line > 0 && width > 0 && withSpace > width) {
            ++lines;
            line = w;
        } else {
            line = withSpace;
        }
    }
    return lines;
}

double Number(const pugi::xml_node& node, const char* name, double fallback = 0) {
    return node.attribute(name) ? node.attribute(name).as_double(fallback) : fallback;
}

// What a level shows at its start, in level units: stars, monsters, its English tutorial prompts.
struct Prompt {
    std::string what;
    Box box;
    std::string key;
    std::array<double, 3> color{0, 0, 0};  // the small font's own black when the prompt names none
    bool text = false;
    std::vector<Box> lines;  // a text's lines, each as high as the font
};

struct LevelLayout {
    std::string name;
    double water = 0;  // height of the water above the map's bottom; 0: none
    bool night = false;
    double height = 480;
    std::vector<Box> stars;
    std::vector<Box> monsters;
    std::vector<Prompt> prompts;
};

std::array<double, 3> ColorOf(const std::string& text) {
    std::array<double, 3> rgb{0, 0, 0};
    if (text.size() == 7 && text[0] == '#') {
        for (int i = 0; i < 3; ++i) rgb[i] = std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16);
    } else {
        std::istringstream parts(text);
        std::string part;
        for (int i = 0; i < 3 && std::getline(parts, part, ','); ++i) rgb[i] = std::stod(part);
    }
    return rgb;
}

LevelLayout LayoutOf(const std::string& file, const std::map<std::string, std::string>& english) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kMaps / file).c_str())) << file;
    LevelLayout layout;
    for (pugi::xml_node layer : doc.document_element().children()) {
        for (pugi::xml_node element : layer.children()) {
            const std::string name = element.name();
            const double x = Number(element, "x"), y = Number(element, "y");
            if (name == "map") {
                layout.name = element.attribute("levelName").as_string();
                layout.height = Number(element, "height", 480);
            } else if (name == "gameDesign") {
                layout.water = Number(element, "water");
                layout.night = std::string(element.attribute("nightLevel").as_string()) == "true";
            } else if (name == "star") {
                layout.stars.push_back({x - kStarHalf, y - kStarHalf, x + kStarHalf, y + kStarHalf});
            } else if (name == "target") {
                layout.monsters.push_back(
                    {x - kMonsterHalfWidth, y - kMonsterAbove, x + kMonsterHalfWidth, y + kMonsterBelow});
            } else if (name.starts_with("tutorial") &&
                       std::string(element.attribute("locale").as_string()) == "en") {
                if (std::string(element.attribute("showOn").as_string("start")) != "start") continue;
                Prompt prompt;
                prompt.what = name;
                if (element.attribute("color"))
                    prompt.color = ColorOf(element.attribute("color").as_string());
                if (name == "tutorialText") {
                    prompt.text = true;
                    prompt.key = element.attribute("text").as_string();
                    const auto found = english.find(prompt.key);
                    const std::string shown = found == english.end() ? prompt.key : found->second;
                    const double width = Number(element, "width");
                    const double size = Number(element, "size", 1);
                    const int lines = LinesOf(shown, width, size);
                    const double height = ((lines - 1) * kLineStep + kFontHeight) * size / kLevelScale;
                    prompt.box = {x, y, x + width, y + height};
                    for (int line = 0; line < lines; ++line) {
                        const double top = y + line * kLineStep * size / kLevelScale;
                        prompt.lines.push_back({x, top, x + width, top + kFontHeight * size / kLevelScale});
                    }
                    prompt.what += " " + prompt.key;
                } else {
                    prompt.box = {x - kSignHalf, y - kSignHalf, x + kSignHalf, y + kSignHalf};
                }
                layout.prompts.push_back(prompt);
            }
        }
    }
    return layout;
}

// --- actions per level -------------------------------------------------------------------------------

TEST(ContentCheck, EveryLevelAfterAPacksFirstTakesMoreThanOneAction) {
    std::map<int, std::vector<std::pair<int, int>>> packs;
    for (const std::string& file : PackLevels()) {
        SCOPED_TRACE(file);
        const fs::path solution = SolutionOf(file);
        ASSERT_TRUE(fs::exists(solution)) << "every level has a scripted three-star solution";
        const LevelId id = IdOf(file);
        const int actions = ActionsOf(solution);
        packs[id.pack].emplace_back(id.level, actions);
        EXPECT_GE(actions, 1);
        if (id.level > 1) {
            EXPECT_GE(actions, 2) << "only a pack's first level may be won by one action";
        }
    }
    std::cout << "[content] actions of each level's solution, per pack\n";
    double previousMean = 0;
    for (const auto& [pack, levels] : packs) {
        double sum = 0;
        std::ostringstream row;
        for (const auto& [level, actions] : levels) {
            sum += actions;
            row << " " << pack << "_" << level << ":" << actions;
        }
        std::cout << "[content] pack " << std::setw(2) << pack << ": " << levels.size() << " levels, mean "
                  << std::fixed << std::setprecision(2) << sum / static_cast<double>(levels.size()) << " |"
                  << row.str() << "\n";
        // Difficulty rises across the packs: each pack asks more of the player, on the mean, than the one
        // before it (its first level is still the easy breather).
        const double mean = sum / static_cast<double>(levels.size());
        EXPECT_GT(mean, previousMean) << "pack " << pack << "'s levels take fewer actions on the mean ("
                                      << mean << ") than the pack before it (" << previousMean << ")";
        previousMean = mean;
    }
}

// --- no solution wins another level -----------------------------------------------------------------

class LevelSolution : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

// A level whose three stars come from another level's winning input, with no more actions than its own
// solution takes, asks nothing of its own: a copy, or another level plus decoration. (A longer solution
// that happens to cut a simpler level's rope on its way does not make that level a copy.)
TEST_P(LevelSolution, WinsNoOtherLevelThatAsksAsMuch) {
    const fs::path solution = SolutionOf(GetParam());
    if (!fs::exists(solution)) GTEST_SKIP() << "no solution for " << GetParam();
    const int actions = ActionsOf(solution);
    for (const std::string& other : PackLevels()) {
        if (other == GetParam() || !fs::exists(SolutionOf(other))) continue;
        if (ActionsOf(SolutionOf(other)) < actions) continue;
        LevelPlayer player(LevelPlayer::UseShippedTextures);
        const int ticks = player.QueueSolution(solution).second;
        std::string error;
        ASSERT_TRUE(player.LoadFile(kMaps / other, &error)) << error;
        const testing::PlayResult result = player.Run(ticks);
        EXPECT_FALSE(result.outcome == LevelOutcome::Won && result.stars == 3)
            << GetParam() << "'s solution (" << actions << " actions) wins " << other << ": "
            << result.ToString();
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, LevelSolution, ::testing::ValuesIn(PackLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

// --- names ------------------------------------------------------------------------------------------

TEST(ContentCheck, LevelNamesAreUniqueAndInEveryLanguage) {
    std::vector<std::string> keys;
    for (const std::string& file : PackLevels()) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kMaps / file).c_str())) << file;
        const pugi::xml_node map =
            doc.document_element().find_node([](pugi::xml_node n) { return std::string(n.name()) == "map"; });
        keys.push_back(map.attribute("levelName").as_string());
        EXPECT_FALSE(keys.back().empty()) << file;
    }
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a name key is shared";
    for (std::string_view code : LanguageHelper::UiLanguageCodes) {
        SCOPED_TRACE(std::string(code));
        const std::map<std::string, std::string> texts = LocaleTexts(code);
        std::map<std::string, std::string> levelOfName;
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto found = texts.find(keys[i]);
            ASSERT_NE(found, texts.end()) << keys[i] << " of " << PackLevels()[i];
            EXPECT_FALSE(found->second.empty()) << keys[i];
            const auto [it, added] = levelOfName.emplace(found->second, keys[i]);
            EXPECT_TRUE(added) << "\"" << found->second << "\" names " << keys[i] << " and " << it->second;
        }
    }
}

// --- prompts ----------------------------------------------------------------------------------------

TEST(ContentCheck, NoTutorialPromptCoversAStarOrTheMonsterAtTheStart) {
    const std::map<std::string, std::string> english = LocaleTexts("en");
    for (const std::string& file : PackLevels()) {
        SCOPED_TRACE(file);
        const LevelLayout layout = LayoutOf(file, english);
        for (const Prompt& prompt : layout.prompts) {
            for (const Box& star : layout.stars)
                EXPECT_FALSE(prompt.box.Overlaps(star))
                    << prompt.what << " " << Describe(prompt.box) << " covers the star " << Describe(star);
            for (const Box& monster : layout.monsters)
                EXPECT_FALSE(prompt.box.Overlaps(monster)) << prompt.what << " " << Describe(prompt.box)
                                                           << " covers the monster " << Describe(monster);
        }
    }
}

// --- everything a player needs inside the window -----------------------------------------------------

// The window shapes a player plays in; the level is fitted to each.
struct WindowShape {
    const char* name;
    int width, height;
};
constexpr WindowShape kWindowShapes[] = {{"16:9", 1280, 720}, {"16:10", 1280, 800}, {"4:3", 1024, 768}};

// What a player taps or drags, by element name, and how far its picture reaches around the point a tap
// aims at (level units). A steam tube is tapped on its valve, which sits on the pipe 28 units below the
// tube's centre and turns as it opens: its 80-unit square picture reaches half its diagonal.
struct TapTarget {
    const char* element;
    double reach;
    double below = 0;
};
constexpr double kValveReach = 80 / kLevelScale / 2 * 1.4143;
// The level's title card in the bottom-left corner (design units): 40 from the left edge and 20 above the
// bottom, the level's name in the big font (a generous 46 a letter) under its number at 0.7 of the size.
constexpr double kTitleCardLeft = 40, kTitleCardMargin = 20, kTitleCardLetter = 46,
                 kTitleCardHeight = 100 + 70;
constexpr TapTarget kTapTargets[] = {
    {"steamTube", kValveReach, 28}, {"pump", 20}, {"bubble", 20}, {"gravitySwitch", 20}, {"ghost", 20},
    {"rotatedCircle", 20},          {"hand", 20}, {"rocket", 20}, {"lantern", 20},       {"mouse", 20},
    {"pauseSwitcher", 20},          {"pipe", 20},
};

// The part of the level a window of `shape` shows: the scene fitted to it, in level units.
Box VisibleLevelArea(GameScene& scene, const WindowShape& shape) {
    ScreenPresentation::SetSurfaceSize(shape.width, shape.height, 1);
    scene.Relayout();
    const Camera2D& camera = *scene.CameraState().camera;
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    const Vector origin = scene.Level().MapOrigin();
    return {(camera.offset.X - origin.X) / kLevelScale, (camera.offset.Y - origin.Y) / kLevelScale,
            (camera.offset.X + view.w / camera.zoom - origin.X) / kLevelScale,
            (camera.offset.Y + view.h / camera.zoom - origin.Y) / kLevelScale};
}

// What an atlas's quads show around the middle of their untrimmed frame: the box of the pixels that are
// not see-through, over the quads from `firstQuad` to `lastQuad` (design units): what the game draws
// centred on a point.
Box OpaqueAroundMiddle(const std::string& atlas, int firstQuad, int lastQuad) {
    const nlohmann::json frames = ReadJson(kContent / "images" / (atlas + ".json")).at("frames");
    const Picture picture = Decode(kContent / "images" / (atlas + ".png"));
    Box box{1e9, 1e9, -1e9, -1e9};
    const nlohmann::json none = nlohmann::json::object();
    for (int q = firstQuad; q <= std::min(lastQuad, static_cast<int>(frames.size()) - 1); ++q) {
        const nlohmann::json& f = frames.at(q);
        const int fx = f["frame"]["x"], fy = f["frame"]["y"], fw = f["frame"]["w"], fh = f["frame"]["h"];
        const int ox = f.value("spriteSourceSize", none).value("x", 0);
        const int oy = f.value("spriteSourceSize", none).value("y", 0);
        const double sw = f.value("sourceSize", none).value("w", fw);
        const double sh = f.value("sourceSize", none).value("h", fh);
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                if (picture.At(fx + x, fy + y)[3] <= 40) continue;
                box.left = std::min(box.left, ox + x - sw / 2);
                box.right = std::max(box.right, ox + x + 1 - sw / 2);
                box.top = std::min(box.top, oy + y - sh / 2);
                box.bottom = std::max(box.bottom, oy + y + 1 - sh / 2);
            }
        }
    }
    return box;
}

// A box around the middle (design units) placed on an element's point, in level units.
Box Placed(const Box& aroundMiddle, const BaseElement& element, const Vector& origin) {
    const double sx = std::abs(element.scaleX), sy = std::abs(element.scaleY);
    return {(element.x + aroundMiddle.left * sx - origin.X) / kLevelScale,
            (element.y + aroundMiddle.top * sy - origin.Y) / kLevelScale,
            (element.x + aroundMiddle.right * sx - origin.X) / kLevelScale,
            (element.y + aroundMiddle.bottom * sy - origin.Y) / kLevelScale};
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class LevelInWindow : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

// The monster with the platform it sits on, as the scene draws them, and every element a player taps or
// drags stand whole in the part of the level each window shape shows: a monster placed low loses its
// platform and its lowest rows to the window's bottom edge, a valve low on its tube its lower half. And
// nothing a player taps lies under the level's title card.
TEST_P(LevelInWindow, TheMonsterOnItsPlatformAndWhatAPlayerTapsStandWholeInEveryWindowShape) {
    const std::string file = GetParam();
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / file, &error)) << error;
    GameScene& scene = player.Scene();
    ASSERT_FALSE(scene.targets.empty()) << file;

    std::vector<std::pair<std::string, Box>> needed, tapped;
    const Vector origin = scene.Level().MapOrigin();
    static const std::map<std::string, std::string> english = LocaleTexts("en");
    // The classic monster in every frame of its animations, on the pack's platform.
    static const Box monster = OpaqueAroundMiddle("char_animations", 0, 1 << 20);
    static const Box platform = OpaqueAroundMiddle("char_supports", 0, 0);
    for (const auto& target : scene.targets) {
        ASSERT_TRUE(target && target->element && target->support);
        ASSERT_GT(target->support->height, 0) << file << ": the platform has no picture";
        needed.emplace_back("the monster", Placed(monster, *target->element, origin));
        needed.emplace_back("the monster's platform", Placed(platform, *target->support, origin));
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kMaps / file).c_str())) << file;
    std::string title;
    for (pugi::xml_node layer : doc.document_element().children()) {
        for (pugi::xml_node element : layer.children()) {
            const std::string name = element.name();
            const double x = Number(element, "x"), y = Number(element, "y");
            if (name == "map") {
                const auto found = english.find(element.attribute("levelName").as_string());
                if (found != english.end()) title = found->second;
            }
            for (const TapTarget& tap : kTapTargets) {
                if (name != tap.element) continue;
                const double angle = Number(element, "angle") * 3.14159265358979 / 180;
                const double cx = x - std::sin(angle) * tap.below, cy = y + std::cos(angle) * tap.below;
                needed.emplace_back(name + " at (" + std::to_string(static_cast<int>(x)) + ", " +
                                        std::to_string(static_cast<int>(y)) + ")",
                                    Box{cx - tap.reach, cy - tap.reach, cx + tap.reach, cy + tap.reach});
                // A bubble is tapped where the candy floats in it, not where it waits.
                if (name != "bubble") tapped.push_back(needed.back());
            }
            if (name == "conveyorBelt" || name == "transporter") {
                // Dragged anywhere along its length: both of its ends must show.
                const double angle = Number(element, "angle") * 3.14159265358979 / 180;
                const double length = Number(element, "length"), width = Number(element, "width");
                const double ex = x + std::cos(angle) * length, ey = y - std::sin(angle) * length;
                needed.emplace_back(name, Box{std::min(x, ex) - width / 2, std::min(y, ey) - width / 2,
                                              std::max(x, ex) + width / 2, std::max(y, ey) + width / 2});
            }
        }
    }
    for (const WindowShape& shape : kWindowShapes) {
        const Box visible = VisibleLevelArea(scene, shape);
        for (const auto& [what, box] : needed)
            EXPECT_TRUE(Inside(box, visible))
                << file << " in a " << shape.name << " window: " << what << " " << Describe(box)
                << " is cut by the window's edge " << Describe(visible);
        // The level's title card fills the window's bottom-left corner while the level starts.
        const Box card{
            visible.left + kTitleCardLeft / kLevelScale,
            visible.bottom - (kTitleCardMargin + kTitleCardHeight) / kLevelScale,
            visible.left +
                (kTitleCardLeft + kTitleCardLetter * static_cast<double>(title.size())) / kLevelScale,
            visible.bottom - kTitleCardMargin / kLevelScale};
        for (const auto& [what, box] : tapped)
            EXPECT_FALSE(box.Overlaps(card))
                << file << " in a " << shape.name << " window: " << what << " " << Describe(box)
                << " lies under the level's title card " << Describe(card);
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, LevelInWindow, ::testing::ValuesIn(PackLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + fs::path(info.param).stem().string();
                         });

// How far a candy's picture reaches around its point, and a rope's or an anchor's around its line
// (level units).
constexpr double kCandyReach = 20, kRopeReach = 4, kAnchorReach = 12;
// When the candy has come to rest on its ropes without a touch.
constexpr int kRestTicks = 300;

// The candies, the rope points and the anchors of a level being played, in level units.
struct PlayedParts {
    std::vector<Vector> candies, ropes, anchors;
};

PlayedParts PartsOf(GameScene& scene) {
    PlayedParts parts;
    const Vector origin = scene.Level().MapOrigin();
    auto level = [&](Vector world) {
        return Vector{static_cast<float>((world.X - origin.X) / kLevelScale),
                      static_cast<float>((world.Y - origin.Y) / kLevelScale)};
    };
    for (const auto& body : scene.Bodies().ActiveBodies())
        if (body && body->Point) parts.candies.push_back(level(body->Point->pos));
    for (const RopeEntry& entry : scene.ropes->Entries()) {
        if (!entry.rope) continue;
        for (const auto& point : entry.rope->parts)
            if (point) parts.ropes.push_back(level(point->pos));
    }
    for (const auto& grab : scene.grabs)
        if (grab) parts.anchors.push_back(level(grab->Position()));
    return parts;
}

// Which of the played parts lies under the box (grown by each part's reach); empty when none.
std::string UnderTheText(const Box& text, const PlayedParts& parts) {
    auto hits = [&](const std::vector<Vector>& points, double reach) {
        const Box grown{text.left - reach, text.top - reach, text.right + reach, text.bottom + reach};
        for (const Vector& p : points)
            if (p.X > grown.left && p.X < grown.right && p.Y > grown.top && p.Y < grown.bottom) return true;
        return false;
    };
    if (hits(parts.candies, kCandyReach)) return "a candy";
    if (hits(parts.anchors, kAnchorReach)) return "a rope's anchor";
    if (hits(parts.ropes, kRopeReach)) return "a rope";
    return "";
}

// A tutorial text is read while the level starts and while the candy hangs still: no candy, rope or
// anchor lies over it then (the candy resting on the words, a chain drawn through them, an anchor on them).
TEST_P(LevelInWindow, NoCandyRopeOrAnchorLiesOverATutorialTextAtTheStartOrWhileTheCandyRests) {
    const std::string file = GetParam();
    const LevelLayout layout = LayoutOf(file, LocaleTexts("en"));
    bool texts = false;
    for (const Prompt& prompt : layout.prompts) texts = texts || prompt.text;
    if (!texts) GTEST_SKIP() << file << " has no tutorial text";
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    std::string error;
    ASSERT_TRUE(player.LoadFile(kMaps / file, &error)) << error;
    for (const int tick : {0, kRestTicks}) {
        if (tick > 0) player.Run(tick, false);
        const PlayedParts parts = PartsOf(player.Scene());
        for (const Prompt& prompt : layout.prompts) {
            if (!prompt.text) continue;
            const std::string under = UnderTheText(prompt.box, parts);
            EXPECT_TRUE(under.empty())
                << file << ": " << under << " lies over " << prompt.what << " " << Describe(prompt.box)
                << (tick == 0 ? " at the start" : " while the candy rests");
        }
    }
}

// Relative luminance of an sRGB colour (0-255 channels).
double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The water body's mean colour and cover: the water atlas's body quad (1), averaged.
std::array<double, 4> WaterBody() {
    const nlohmann::json atlas = ReadJson(kContent / "images/water_tile.json");
    const nlohmann::json frame = atlas.at("frames").at(1).at("frame");
    const Picture picture = Decode(kContent / "images/water_tile.png");
    std::array<double, 4> sum{0, 0, 0, 0};
    int count = 0;
    for (int y = frame["y"].get<int>(); y < frame["y"].get<int>() + frame["h"].get<int>(); ++y)
        for (int x = frame["x"].get<int>(); x < frame["x"].get<int>() + frame["w"].get<int>(); ++x, ++count)
            for (int c = 0; c < 4; ++c) sum[c] += picture.At(x, y)[c];
    for (double& c : sum) c /= std::max(count, 1);
    return sum;
}

TEST(ContentCheck, EveryLineOfEveryTutorialTextReadsAgainstWhatIsDrawnBehindIt) {
    const std::map<std::string, std::string> english = LocaleTexts("en");
    const nlohmann::json packs = ReadJson(kSource / "content/qvroriginal_packs.json").at("packs");
    const std::array<double, 4> water = WaterBody();
    std::map<std::string, Picture> backgrounds;
    std::cout << "[content] contrast of each tutorial text against the backdrop of its level's pack, line by "
                 "line (worst 5% of the pixels behind its worst line; body text needs "
              << kBodyTextContrast << ":1)\n";
    for (const std::string& file : PackLevels()) {
        SCOPED_TRACE(file);
        const LevelLayout layout = LayoutOf(file, english);
        const std::string background =
            packs.at(IdOf(file).pack - 1).at("boxBackground").at(0).get<std::string>();
        if (!backgrounds.contains(background))
            backgrounds[background] = Decode(kContent / "images/backgrounds" / (background + ".png"));
        const Picture& picture = backgrounds[background];
        const double waterTop = layout.water > 0 ? layout.height - layout.water : 1e9;
        for (const Prompt& prompt : layout.prompts) {
            if (!prompt.text) continue;
            const double text = Luminance(prompt.color[0], prompt.color[1], prompt.color[2]);
            double worstLine = 1e9;
            size_t worstIndex = 0;
            for (size_t index = 0; index < prompt.lines.size(); ++index) {
                const Box& line = prompt.lines[index];
                std::vector<double> contrasts;
                for (double ly = line.top; ly < line.bottom; ly += 1) {
                    for (double lx = line.left; lx < line.right; lx += 2) {
                        const uint8_t* p =
                            picture.At(static_cast<int>(lx * kLevelScale * picture.width / 2560),
                                       static_cast<int>(ly * kLevelScale * picture.height / 1440));
                        std::array<double, 3> rgb{double(p[0]), double(p[1]), double(p[2])};
                        if (ly >= waterTop) {
                            const double a = water[3] / 255;
                            for (int c = 0; c < 3; ++c) rgb[c] = water[c] * a + rgb[c] * (1 - a);
                        }
                        if (layout.night) {
                            // The night's colour over the room behind the level.
                            const RGBAColor& tint = NightLighting::NightTint;
                            const double by[3] = {tint.r, tint.g, tint.b};
                            for (int c = 0; c < 3; ++c) rgb[c] *= by[c];
                        }
                        contrasts.push_back(Contrast(text, Luminance(rgb[0], rgb[1], rgb[2])));
                    }
                }
                ASSERT_FALSE(contrasts.empty()) << prompt.what;
                std::sort(contrasts.begin(), contrasts.end());
                const double worst = contrasts[contrasts.size() / 20];
                if (worst < worstLine) {
                    worstLine = worst;
                    worstIndex = index;
                }
            }
            std::cout << "[content] " << std::setw(6) << fs::path(file).stem().string() << " "
                      << std::setw(22) << prompt.key << " " << std::fixed << std::setprecision(2) << worstLine
                      << ":1 (line " << worstIndex + 1 << " of " << prompt.lines.size() << ")\n";
            EXPECT_GE(worstLine, kBodyTextContrast)
                << prompt.what << ": line " << worstIndex + 1 << " is hard to read over " << background;
        }
    }
}

}  // namespace
}  // namespace corvx
