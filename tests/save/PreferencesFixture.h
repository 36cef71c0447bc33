// A clean preferences state over a file store in a fresh temporary folder, with file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/PackConfig.h"
#include "platform/PlatformServices.h"
#include "save/FilePreferenceStore.h"
#include "save/Preferences.h"

namespace corvx::testing {

// A folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        // Two random draws go into the name, so test processes running side by side get folders of
        // their own.
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                ("corvx-prefs-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor; the result is ignored.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    // An ofstream creates the file but not its folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, with no error.
inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PreferencesTest : public ::testing::Test {
protected:
    // The pack list is left empty, so a test that needs packs sets them after this has run.
    void SetUp() override {
        Preferences::Reset();
        PlatformServices::Reset();
        PackConfig::ReplacePacks({});
        PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(Folder().string());
    }
    void TearDown() override {
        Preferences::Reset();
        PlatformServices::Reset();
        PackConfig::ReplacePacks({});
    }

    const std::filesystem::path& Folder() const { return temp_.Path(); }
    void Write(const std::string& name, const std::string& text) const {
        WriteTextFile(Folder() / name, text);
    }
    std::string Read(const std::string& name) const { return ReadTextFile(Folder() / name); }
    // Throws on a missing or empty file, because empty text is not valid JSON.
    nlohmann::json ReadJson(const std::string& name) const { return nlohmann::json::parse(Read(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Folder() / name); }

    // Packs 0 and 1 share slot 0, pack 2 keeps its progress in slot 1, pack 3 is coming soon.
    static void UseStandardPacks() {
        // The second number is the level count and the third the slot: {20, 4, 1, true} has four
        // levels saved in slot 1.
        PackConfig::ReplacePacks({{0, 3, 0, true}, {10, 2, 0, true}, {20, 4, 1, true}, {0, 0, 2, true}});
    }

private:
    TempFolder temp_;
};

}  // namespace corvx::testing
