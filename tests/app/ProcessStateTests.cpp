// The process-wide reset: every header that declares a process-wide slot has its reset registered by its
// own files, every registration is in the program and runs, the application goes first and the host's
// services last, and a reset puts the slots back where a fresh process has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "app/playtest/CustomLevelSession.h"
#include "core/FrameworkTypes.h"
#include "core/LanguageHelper.h"
#include "core/ProcessSlots.h"
#include "core/ScreenPresentation.h"
#include "graphics/Renderer.h"
#include "menus/LoadingController.h"
#include "physics/ConstrainedPoint.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"

using namespace corvx;

namespace {

namespace fs = std::filesystem;

// Headers whose static members need no reset of their own, and why.
const std::map<std::string, std::string> kNoReset = {
    {"graphics/DrawHelper.h", "scratch buffers: nothing they hold outlives the call that wrote it"},
    {"graphics/QuadVertexCache.h", "a scratch quad, rewritten by every call"},
    {"host/CrashHandlers.h", "set once when the program installs its crash handlers"},
    {"game/ResultsBox.h", "the factory slot is registered by app/ResultsBoxInstall.cpp, which fills it"},
    {"platform/PlatformServices.h", "registered by app/ProcessState.cpp: platform/ holds headers only"},
    {"platform/IAssetPlatform.h", "registered by app/ProcessState.cpp: platform/ holds headers only"},
};

// A file that cannot be opened comes back as empty text, so to the scan it declares no slot and
// registers no reset.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops template argument lists, so that a std::function type does not read as a parameter list.
std::string WithoutTemplateArguments(const std::string& line) {
    std::string out;
    int depth = 0;
    // Depth counts the open angle brackets and only text at depth 0 is kept, so nested lists go as
    // a whole: "static inline std::function<int32_t()> Clock;" becomes "static inline
    // std::function Clock;". A ">" with no open bracket is copied like any other character.
    for (const char c : line) {
        if (c == '<') {
            ++depth;
        } else if (c == '>' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

// Whether the header declares a static data member (or variable) that can change: not const, not
// constexpr, not a function.
bool DeclaresMutableStatic(const std::string& text) {
    // A const counts only straight after static or static inline. One further along the line, say
    // inside a template argument, does not exempt the variable.
    static const std::regex constant(R"(\bconstexpr\b|^static\s+(inline\s+)?const\b|\bthread_local\b)");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string code = line.substr(0, line.find("//"));
        // On a blank line the search finds nothing and returns npos, so the erase empties the
        // string. The checks for an empty string below depend on that.
        code.erase(0, code.find_first_not_of(" \t"));
        while (!code.empty() && (code.back() == ' ' || code.back() == '\t' || code.back() == '\r'))
            code.pop_back();
        // Only declarations that start and end on the same line are judged. A function declaration
        // broken over several lines is passed over, because its first line ends in a comma and the
        // next does not begin with static.
        if (code.rfind("static ", 0) != 0 || code.empty() || code.back() != ';') continue;
        if (std::regex_search(code, constant)) continue;
        const std::string plain = WithoutTemplateArguments(code);
        // The text is cut at the initializer, so a parenthesis in a default value is not taken for
        // a parameter list. One that is left belongs to a function. This works only because the
        // template arguments went first: the "()" of a std::function type would otherwise look the
        // same.
        const std::string head = plain.substr(0, plain.find_first_of("={"));
        if (head.find('(') == std::string::npos) return true;
    }
    return false;
}

// The names the file registers.
std::vector<std::string> RegisteredIn(const std::string& text) {
    // The space allowed after the parenthesis includes line breaks, so a call with its name on the
    // next line is found too. The raw string needs its own delimiter because the pattern itself
    // contains a parenthesis followed by a quote.
    static const std::regex registration(R"re(ProcessSlots::Register\(\s*"(\w+)")re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), registration); it != std::sregex_iterator();
         ++it)
        names.push_back((*it)[1].str());
    return names;
}

TEST(ProcessSlotsScan, ReadsMutableStaticsAndPassesConstantsAndFunctions) {
    EXPECT_TRUE(DeclaresMutableStatic("    static inline bool flag = false;\n"));
    // The trailing comment has to be removed before the semicolon is looked for, and the "()" of
    // the type must not make this a function.
    EXPECT_TRUE(DeclaresMutableStatic("  static inline std::function<int32_t()> Clock;  // tests\n"));
    EXPECT_TRUE(DeclaresMutableStatic("    static ViewportLayoutSnapshot current_;\n"));
    EXPECT_FALSE(DeclaresMutableStatic("    static constexpr int32_t Max = 5;\n"));
    EXPECT_FALSE(DeclaresMutableStatic("    static const std::vector<std::string> Empty;\n"));
    EXPECT_FALSE(
        DeclaresMutableStatic("    static void Reset();\n    static int32_t Count(int32_t pack);\n"));
    // Neither of the two lines is a complete static declaration by itself, so the scan reports
    // nothing.
    EXPECT_FALSE(
        DeclaresMutableStatic("    static std::shared_ptr<Image> Make(const std::string& name,\n"
                              "                                       int quad);\n"));
    EXPECT_EQ(RegisteredIn("x = ProcessSlots::Register(\"Renderer\", Phase::State, [] {});\n"
                           "y = ProcessSlots::Register(\n    \"Other\", Phase::State, &F);"),
              (std::vector<std::string>{"Renderer", "Other"}));
}

// A header with a process-wide slot registers the slot's reset in itself or in its own .cpp; every
// registration written in the tree is made in this program.
TEST(ProcessSlots, EverySlotOfTheSourceTreeRegistersItsReset) {
    const fs::path src = fs::path(CORVX_SOURCE_DIR) / "src";
    std::set<std::string> registeredInTree;
    std::vector<std::string> unregistered;
    int slotHeaders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file()) continue;
        const std::string text = Read(path);
        // Names are gathered from every regular file before the header filter below, so
        // registrations in .cpp files and in exempt headers are checked against the program as
        // well.
        for (const std::string& name : RegisteredIn(text)) registeredInTree.insert(name);
        if (path.extension() != ".h" || !DeclaresMutableStatic(text)) continue;
        // Exempt headers are counted too, since the count only shows that the scan recognizes
        // slots at all.
        ++slotHeaders;
        const std::string relative = fs::relative(path, src).generic_string();
        if (kNoReset.contains(relative)) continue;
        // The partner is looked for beside the header under the same stem: graphics/Renderer.h is
        // paired with graphics/Renderer.cpp. A registration in a differently named file does not
        // count, which is why such headers need an entry in kNoReset.
        fs::path cpp = path;
        cpp.replace_extension(".cpp");
        const bool registers =
            !RegisteredIn(text).empty() || (fs::exists(cpp) && !RegisteredIn(Read(cpp)).empty());
        if (!registers) unregistered.push_back(relative);
    }
    // Without this floor a scan that recognized nothing would pass, because both loops below would
    // have nothing to complain about.
    EXPECT_GT(slotHeaders, 10) << "the scan found too few slots to be reading the tree";
    for (const std::string& header : unregistered)
        ADD_FAILURE() << header << " declares a process-wide slot but registers no reset with ProcessSlots";
    // These names come from the running program, not from the text. A registration that is written
    // in the source but never executed here is missing from them.
    const std::vector<std::string> names = ProcessSlots::Names();
    for (const std::string& name : registeredInTree)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is registered in the source but not in this program";
}

TEST(ProcessSlots, TheApplicationIsResetFirstAndTheHostServicesLast) {
    const std::vector<std::string> names = ProcessSlots::Names();
    // The checks below read the first and the last two entries. A shorter list would make them
    // overlap, and with fewer than two the unsigned subtraction would wrap around.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "GameLifecycle");
    EXPECT_EQ(names[names.size() - 2], "AssetPlatform");
    EXPECT_EQ(names.back(), "PlatformServices");
}

TEST(ProcessState, ResetPutsEverySlotBackWhereAFreshProcessHasIt) {
    // Each slot is first given a value that differs from the one expected after the reset, so a
    // slot the reset misses fails its check.
    MenuTheme::Value = MenuTheme::Vantrel;
    LanguageHelper::CurrentLanguage = Language::LANGDE;
    FrameworkTypes::RetinaFlag = true;
    ConstrainedPoint::globalGravity = Vector{0, 9.8f};
    Renderer::blendSrc = Renderer::ONE_MINUS_SRC_ALPHA;
    // The zero time is still a value that has been set. The later check asks whether an override
    // exists, not which day it holds.
    SpecialEvents::OverrideToday = std::chrono::local_seconds{};
    LoadingView::LastCandyFrame = LoadingView::FirstCandyFrame + 3;
    CustomLevelSession::Activate("level.xml");
    ScreenPresentation::SetSurfaceSize(640, 480, 2.0f);
    // The factory would return null, yet the slot itself is filled, and it is the slot that must
    // be empty after the reset.
    PlatformServices::VideoPlayerFactory = [] { return nullptr; };

    ProcessState::Reset();

    EXPECT_EQ(MenuTheme::Value, MenuTheme::Classic);
    EXPECT_EQ(LanguageHelper::CurrentLanguage, Language::LANGEN);
    EXPECT_FALSE(FrameworkTypes::RetinaFlag);
    EXPECT_EQ(ConstrainedPoint::globalGravity.Y, 0.0f);
    EXPECT_EQ(Renderer::blendSrc, Renderer::ONE);
    EXPECT_FALSE(SpecialEvents::OverrideToday);
    EXPECT_EQ(LoadingView::LastCandyFrame, LoadingView::FirstCandyFrame);
    EXPECT_FALSE(CustomLevelSession::IsActive());
    // The expected layout is computed from the design size at scale 1 instead of being written
    // out, so the test holds when the design size changes.
    EXPECT_TRUE(ScreenPresentation::Current() == ViewportLayout::Compute(ScreenPresentation::DesignWidth,
                                                                         ScreenPresentation::DesignHeight,
                                                                         1.0f));
    EXPECT_FALSE(PlatformServices::VideoPlayerFactory);
}

}  // namespace
