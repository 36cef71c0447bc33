// Reads Flash-XML animation files (root element "FlashAnimation") into immutable definitions and keeps
// one definition per path for the life of the process. Callable from any thread: concurrent callers of
// one path share a single parse, and a parse that fails leaves nothing behind, so the next call reads
// the file again.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/FlashXmlDefinition.h"

namespace pugi {
class xml_node;
}

namespace corvx {

// A blank path.
class FlashXmlPathError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    static constexpr const char* ParamName() { return "xmlPath"; }
};

// A Flash-XML file that cannot be used; FileName() is the path the caller gave (empty for a text that
// came from no file).
class FlashXmlFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

private:
    std::string fileName_;
};

// The file is not a usable animation (no or wrong root element, a missing or unknown "src", nesting
// beyond the limit, XML the reader refuses).
class FlashXmlContentError : public FlashXmlFileError {
public:
    using FlashXmlFileError::FlashXmlFileError;
};

// A key frame piece that does not read VALUE(TRANSITION)@TIME.
class FlashXmlTokenError : public FlashXmlFileError {
public:
    using FlashXmlFileError::FlashXmlFileError;
};

class FlashXmlImporter {
public:
    // Elements nested deeper than this below the root are refused: no animation needs more than four
    // levels, and text is gathered from every descendant.
    static constexpr int MaxElementDepth = 64;

    // One key frame piece split at its last "(" and last ")@".
    struct Token {
        std::string_view Value;
        int32_t Transition = 0;
        float Time = 0;
    };

    // Groups action pieces of one instant: a piece at most 0.0001 s after the open group joins it.
    class FlashXmlActionGroupBuilder {
    public:
        void Add(int32_t transition, float time, FlashXmlActionCommand command);
        std::vector<FlashXmlActionGroupKeyFrame> Build();

    private:
        std::vector<FlashXmlActionGroupKeyFrame> groups_;
        bool open_ = false;
    };

    // The cached definition of a file relative to the content root (or an absolute path inside the
    // content folder). Raises FlashXmlPathError for a blank path; every failure of the parse reaches
    // the caller.
    static std::shared_ptr<const FlashXmlAnimationDefinition> ParseFile(std::string_view xmlPath);
    // Reads and parses one file without the cache.
    static std::shared_ptr<const FlashXmlAnimationDefinition> ParseFileCore(const std::string& xmlPath);
    // Parses a document already in memory (the file reader and the fuzz target use it).
    static std::shared_ptr<const FlashXmlAnimationDefinition> ParseText(std::string_view text);

    // Forgets every cached definition (process reset).
    static void ClearCache();
    // How many files the cache reads (tests use it to count parses).
    static int ParseCount();

    static Token ParseToken(std::string_view piece);
    static std::vector<FlashXmlFloat1KeyFrame> ParseFloat1Track(std::string_view text);
    static std::vector<FlashXmlFloat2KeyFrame> ParseFloat2Track(std::string_view text,
                                                                size_t componentCount = 2);
    static std::vector<FlashXmlFloat4KeyFrame> ParseFloat4Track(std::string_view text);
    static std::vector<FlashXmlActionGroupKeyFrame> ParseActionTrack(std::string_view text);
    static std::vector<int32_t> ParseEmptyTimelineIds(std::string_view text);
    static const std::string& ResolveTextureResourceName(const std::string& src, std::string_view kind);
    // A decimal integer with an optional sign and white space around it; anything else, and a value
    // outside 32 bits, gives 0.
    static int32_t ParseIntOrZero(std::string_view text);
    static bool TryParseInt(std::string_view text, int32_t& value);

private:
    static FlashXmlPartDefinition ParseImageNode(const pugi::xml_node& image);
    static FlashXmlTimelineDefinition ParseImageTimeline(const pugi::xml_node& timeline);
};

}  // namespace corvx
