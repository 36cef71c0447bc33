// Every log event of the engine has its own id: the source tree is read for the event definitions and no
// id may stand in two of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct EventDefinition {
    int id = 0;
    std::string where;  // file:event
};

// The definitions in one file's text; a definition may break its line after the brace.
std::vector<EventDefinition> DefinitionsIn(const std::string& text, const std::string& file) {
    static const std::regex definition(R"(LogEvent\s+(\w+)\s*\{\s*(-?\d+)\s*,)");
    std::vector<EventDefinition> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), definition); it != std::sregex_iterator();
         ++it)
        found.push_back({std::stoi((*it)[2].str()), file + ":" + (*it)[1].str()});
    return found;
}

// Ids standing in more than one definition, each with every place it stands in.
std::map<int, std::vector<std::string>> SharedIds(const std::vector<EventDefinition>& definitions) {
    std::map<int, std::vector<std::string>> byId;
    for (const EventDefinition& d : definitions) byId[d.id].push_back(d.where);
    std::erase_if(byId, [](const auto& entry) { return entry.second.size() < 2; });
    return byId;
}

TEST(LogEventIds, TheScanFindsDefinitionsOverSeveralLinesAndReportsASharedId) {
    const std::string header =
        "static constexpr LogEvent Loaded{12, \"Loaded\", LogLevel::Debug, \"x\"};\n"
        "static constexpr LogEvent Failed{\n        12, \"Failed\", LogLevel::Error,\n        \"y\"};\n"
        "static constexpr LogEvent Other{13, \"Other\", LogLevel::Error, \"z\"};\n"
        "LogEvent event = Loaded;\n";
    const std::vector<EventDefinition> found = DefinitionsIn(header, "a.h");
    ASSERT_EQ(found.size(), 3u);
    const auto shared = SharedIds(found);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared.begin()->first, 12);
    EXPECT_EQ(shared.begin()->second, (std::vector<std::string>{"a.h:Loaded", "a.h:Failed"}));
}

TEST(LogEventIds, NoTwoEventsOfTheSourceTreeShareAnId) {
    const std::filesystem::path root = std::filesystem::path(CORVX_SOURCE_DIR) / "src";
    std::vector<EventDefinition> definitions;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto found =
            DefinitionsIn(text.str(), std::filesystem::relative(entry.path(), root).generic_string());
        definitions.insert(definitions.end(), found.begin(), found.end());
    }
    ASSERT_GT(definitions.size(), 50u) << "the scan found too few events to be reading the tree";
    for (const auto& [id, places] : SharedIds(definitions)) {
        std::string list;
        for (const std::string& place : places) list += " " + place;
        ADD_FAILURE() << "log event id " << id << " is used by" << list;
    }
}

}  // namespace
