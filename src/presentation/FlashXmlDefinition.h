// The records a Flash-XML animation file is read into. The importer creates them once per file and
// never changes them afterwards, so every element tree built from one file shares one definition.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvx {

// A map that keeps its keys in the order they were first inserted; a later value of the same key
// replaces the earlier one in place. Files hold a handful of timelines, so a linear search is enough.
template <typename Value>
class FlashXmlOrderedMap {
public:
    using Entry = std::pair<int32_t, Value>;

    void Set(int32_t key, Value value) {
        for (Entry& entry : entries_)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries_.emplace_back(key, std::move(value));
    }
    const Value* Find(int32_t key) const {
        for (const Entry& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool Contains(int32_t key) const { return Find(key) != nullptr; }
    size_t Size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// Every key frame carries the file's transition number and the seconds since the previous key frame
// of the same track.
struct FlashXmlFloat1KeyFrame {
    int32_t Transition = 0;
    float TimeOffset = 0;
    float Value = 0;
};

struct FlashXmlFloat2KeyFrame {
    int32_t Transition = 0;
    float TimeOffset = 0;
    float X = 0;
    float Y = 0;
};

struct FlashXmlFloat4KeyFrame {
    int32_t Transition = 0;
    float TimeOffset = 0;
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 0;
};

struct FlashXmlActionCommand {
    std::string Code;
    std::string Target;
    std::string Param1;
    std::string Param2;
};

// The action pieces of one instant.
struct FlashXmlActionGroupKeyFrame {
    int32_t Transition = 0;
    float TimeOffset = 0;
    std::vector<FlashXmlActionCommand> Commands;
};

struct FlashXmlTimelineDefinition {
    std::vector<FlashXmlFloat2KeyFrame> Pos;
    std::vector<FlashXmlFloat2KeyFrame> Scale;
    std::vector<FlashXmlFloat1KeyFrame> Rot;
    std::vector<FlashXmlFloat2KeyFrame> Skew;
    std::vector<FlashXmlFloat4KeyFrame> Color;
    std::vector<FlashXmlActionGroupKeyFrame> Action;
    int32_t Id = 0;
};

struct FlashXmlRootTimelineDefinition {
    std::vector<FlashXmlActionGroupKeyFrame> KeyFrames;
    int32_t Id = 0;
    float DurationSeconds = 0;
};

struct FlashXmlPartDefinition {
    std::string Name;
    std::string TextureName;
    FlashXmlOrderedMap<FlashXmlTimelineDefinition> Timelines;
    std::vector<int32_t> EmptyTimelineIds;
    int32_t QuadToDraw = 0;
    float AnchorX = 0;
    float AnchorY = 0;
    float RotationCenterX = 0;
    float RotationCenterY = 0;
};

struct FlashXmlAnimationDefinition {
    std::string TextureName;
    std::vector<FlashXmlPartDefinition> Parts;
    FlashXmlOrderedMap<float> RootTimelineDurations;
    FlashXmlOrderedMap<FlashXmlRootTimelineDefinition> RootTimelines;
    float Width = 0;
    float Height = 0;
};

}  // namespace corvx
