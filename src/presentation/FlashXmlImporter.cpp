// Flash-XML files into definitions: the per-path cache, the file walk and the key frame grammar.
#include "presentation/FlashXmlImporter.h"

#include <charconv>
#include <future>
#include <limits>
#include <map>
#include <mutex>

#include <pugixml.hpp>

#include "content/ContentPaths.h"
#include "content/Resources.h"
#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"

namespace corvx {

namespace {

// Pieces of one action instant: a later piece within this many seconds joins the open group.
constexpr float SameInstantSeconds = 0.0001f;

// The value stored for one path. It is held by shared pointer so that a failing parse can tell its
// own entry from a newer one for the same path, and so that a waiting caller keeps the future
// alive after ClearCache.
struct CacheEntry {
    std::shared_future<std::shared_ptr<const FlashXmlAnimationDefinition>> definition;
};

// The lock guards both the map and the counter, and is held only to look up, insert or erase.
// Parsing and waiting happen outside it, so a slow file does not hold up callers of other paths.
// The transparent comparator lets a string_view be looked up without building a string.
struct DefinitionCache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<CacheEntry>, std::less<>> entries;
    // Raised when an entry is inserted, before its file is read, so a parse that fails counts too.
    int parses = 0;
};

// A function-local static is built on first use, under the language's own thread guard, so the
// cache also works for callers that run during static initialisation.
DefinitionCache& Cache() {
    static DefinitionCache cache;
    return cache;
}

// Splits at every `separator`, trimming each piece; empty pieces are kept.
std::vector<std::string_view> SplitTrimmed(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // The pieces are views into `text` and must not outlive it. The text "1, 2," split at a
        // comma gives "1", "2" and an empty piece; an empty text gives one empty piece, so the
        // result has at least one element. For the last piece npos is the count, which takes the
        // rest.
        pieces.push_back(
            ParsingHelpers::Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

// The key frame pieces of a list: split at "+", trimmed, empty ones skipped.
template <typename Visit>
void ForEachPiece(std::string_view text, Visit&& visit) {
    size_t start = 0;
    // The bound is inclusive because a text ending in "+" leaves start equal to the size, where
    // substr is still valid and gives an empty piece. After the last piece start is size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        // Every plus sign separates, even one meant as a number's sign: "+5(0)@1" is read as an
        // empty piece, which is skipped, and "5(0)@1".
        size_t end = text.find('+', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = ParsingHelpers::Trim(text.substr(start, end - start));
        if (!piece.empty()) visit(piece);
        start = end + 1;
    }
}

// The element's whole text: every text below it in document order, as the element's string value.
// Walked without recursion; the depth was checked when the document was read.
std::string WholeText(const pugi::xml_node& element) {
    std::string text;
    // Callers pass the result of child() unchecked; a missing track element arrives here as a null
    // node and so becomes an empty key frame list.
    if (!element) return text;
    pugi::xml_node node = element.first_child();
    while (node && node != element) {
        // Fragments are joined with nothing between them, so a list broken up by a comment or a
        // CDATA section reads as one continuous text.
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling()) node = node.parent();
        // The climb has come back to the starting element. Going on to its next sibling would
        // gather text that belongs to another element.
        if (node == element) break;
        node = node.next_sibling();
    }
    return text;
}

// The deepest element below `root`, counted from its children (1), found without recursion; stops
// counting once the limit is passed.
int ElementDepth(const pugi::xml_node& root, int limit) {
    // `depth` follows `node`: one up on each step down, one down on each step up. A root without
    // children gives 0.
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = root.first_child();
    if (node) depth = 1;
    while (node && node != root) {
        // Text nodes share the depth of their sibling elements but do not count as a level.
        if (node.type() == pugi::node_element) deepest = std::max(deepest, depth);
        // Depth grows one level at a time, so a document beyond the limit returns limit + 1, for
        // example 65 for a limit of 64, and the rest of it is not walked.
        if (deepest > limit) return deepest;
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root) break;
        node = node.next_sibling();
    }
    return deepest;
}

// Drops a namespace prefix up to the first colon: "a:FlashAnimation" gives "FlashAnimation". Only
// the root's name goes through here; child elements are matched by their names as written.
std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A missing attribute and an attribute of "0" give the same result, so callers cannot tell them
// apart.
float FloatAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParsingHelpers::ParseFloatOrZero(attribute.value()) : 0.0f;
}

// A missing or malformed number becomes 0, which for "ID" is an ordinary timeline id.
int32_t IntAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? FlashXmlImporter::ParseIntOrZero(attribute.value()) : 0;
}

// The root must be "FlashAnimation" and nothing below it may nest beyond the limit.
void CheckRoot(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (!root) throw FlashXmlContentError("Flash XML is missing a root element.");
    const std::string_view local = LocalName(root.name());
    if (local != "FlashAnimation")
        throw FlashXmlContentError("Unexpected root element '" + std::string(local) + "'.");
    // Checked before any track is read, because WholeText walks the whole subtree of each element
    // it is given.
    if (ElementDepth(root, FlashXmlImporter::MaxElementDepth) > FlashXmlImporter::MaxElementDepth)
        throw FlashXmlContentError("Flash XML nests elements deeper than " +
                                   std::to_string(FlashXmlImporter::MaxElementDepth) + " levels.");
}

}  // namespace

// ---- Cache

std::shared_ptr<const FlashXmlAnimationDefinition> FlashXmlImporter::ParseFile(std::string_view xmlPath) {
    // The path is the cache key exactly as it is spelled, so two spellings of one file are parsed
    // and cached separately.
    if (ParsingHelpers::IsBlank(xmlPath)) throw FlashXmlPathError("XML path is required.");
    DefinitionCache& cache = Cache();
    std::shared_ptr<CacheEntry> entry;
    std::promise<std::shared_ptr<const FlashXmlAnimationDefinition>> promise;
    bool parseHere = false;
    {
        // Lookup and insertion sit under one lock, so just one of several concurrent callers finds
        // the path absent and becomes the one that parses.
        std::lock_guard guard(cache.lock);
        auto found = cache.entries.find(xmlPath);
        if (found == cache.entries.end()) {
            entry = std::make_shared<CacheEntry>();
            entry->definition = promise.get_future().share();
            cache.entries.emplace(std::string(xmlPath), entry);
            ++cache.parses;
            parseHere = true;
        } else {
            entry = found->second;
        }
    }
    // Only the inserting caller comes in here, with the lock released; the others go straight to
    // the wait at the end.
    if (parseHere) {
        try {
            promise.set_value(ParseFileCore(std::string(xmlPath)));
        } catch (...) {
            {
                // The entry is removed before the failure is published. In the other order a
                // waiting caller could wake, retry at once and be handed the same stored failure
                // instead of a new parse.
                std::lock_guard guard(cache.lock);
                auto found = cache.entries.find(xmlPath);
                // ClearCache may have run during the parse and another caller may have inserted a
                // new entry for this path. Comparing the pointers leaves that one in place.
                if (found != cache.entries.end() && found->second == entry) cache.entries.erase(found);
            }
            // The callers already waiting receive the same failure.
            promise.set_exception(std::current_exception());
            throw;
        }
    }
    // Blocks while another thread is still parsing this path, and rethrows the stored exception if
    // that parse failed. For the parsing caller the value is already there.
    return entry->definition.get();
}

// Definitions already handed out live on through their shared pointers. A parse in progress still
// delivers to its waiters, but its result does not return to the map, so the next call for that
// path parses again.
void FlashXmlImporter::ClearCache() {
    DefinitionCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    cache.entries.clear();
    cache.parses = 0;
}

// Counts since the last ClearCache; calls answered from an existing entry add nothing.
int FlashXmlImporter::ParseCount() {
    DefinitionCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    return cache.parses;
}

// ---- Files

std::shared_ptr<const FlashXmlAnimationDefinition> FlashXmlImporter::ParseFileCore(
    const std::string& xmlPath) {
    std::string text;
    {
        // The inner scope closes the stream before parsing starts.
        const std::unique_ptr<std::istream> stream = ContentPaths::OpenStream(xmlPath);
        text = ContentPaths::ReadAllText(*stream);
    }
    // Only parsing is covered: a failure to open or read the file passes through as it is.
    // Catching by reference with a bare throw keeps the error's derived type.
    try {
        return ParseText(text);
    } catch (FlashXmlFileError& error) {
        // Rethrown as the error it is, now naming the file.
        error.SetFileName(xmlPath);
        throw;
    }
}

std::shared_ptr<const FlashXmlAnimationDefinition> FlashXmlImporter::ParseText(std::string_view text) {
    // Nodes are only handles into this document, so everything the definition needs must be copied
    // out before the function returns.
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // Tested before the general failure so that a text without any element gets the same message
    // as CheckRoot gives.
    if (result.status == pugi::status_no_document_element)
        throw FlashXmlContentError("Flash XML is missing a root element.");
    if (!result)
        throw FlashXmlContentError(std::string("Flash XML could not be read: ") + result.description() +
                                   " at offset " + std::to_string(result.offset) + ".");
    CheckRoot(document);
    const pugi::xml_node root = document.document_element();

    auto definition = std::make_shared<FlashXmlAnimationDefinition>();
    // Parts keep document order. The backend depends on it: it pairs built images with these parts
    // by index.
    for (const pugi::xml_node image : root.children("Image"))
        definition->Parts.push_back(ParseImageNode(image));
    for (const pugi::xml_node timeline : root.children("Timeline")) {
        FlashXmlRootTimelineDefinition record;
        record.Id = IntAttribute(timeline, "ID");
        record.KeyFrames = ParseActionTrack(WholeText(timeline.child("Action")));
        // Each group's time is an offset from the group before it, so the length is their sum:
        // offsets 0, 0.5 and 0.25 give 0.75 s.
        for (const FlashXmlActionGroupKeyFrame& group : record.KeyFrames)
            record.DurationSeconds += group.TimeOffset;
        definition->RootTimelineDurations.Set(record.Id, record.DurationSeconds);
        definition->RootTimelines.Set(record.Id, std::move(record));
    }
    definition->Width = FloatAttribute(root, "width");
    definition->Height = FloatAttribute(root, "height");
    // A missing attribute yields an empty string here, which is reported as a missing src. The
    // images were read first, so a fault in one of them is reported before this one.
    definition->TextureName = ResolveTextureResourceName(root.attribute("src").value(), "animation");
    return definition;
}

FlashXmlPartDefinition FlashXmlImporter::ParseImageNode(const pugi::xml_node& image) {
    FlashXmlPartDefinition part;
    for (const pugi::xml_node timeline : image.children("Timeline")) {
        FlashXmlTimelineDefinition record = ParseImageTimeline(timeline);
        // Copied before the move, so the key does not depend on the order in which the arguments
        // are evaluated.
        const int32_t id = record.Id;
        part.Timelines.Set(id, std::move(record));
    }
    part.Name = image.attribute("name").value();
    part.TextureName = ResolveTextureResourceName(image.attribute("src").value(), "image");
    part.QuadToDraw = IntAttribute(image, "quadToDraw");
    part.AnchorX = FloatAttribute(image, "anchorX");
    part.AnchorY = FloatAttribute(image, "anchorY");
    part.RotationCenterX = FloatAttribute(image, "rotationCenterX");
    part.RotationCenterY = FloatAttribute(image, "rotationCenterY");
    // Optional: without the element the list of empty timelines stays as it was constructed.
    if (const pugi::xml_node empty = image.child("EmptyTimelines"))
        part.EmptyTimelineIds = ParseEmptyTimelineIds(WholeText(empty));
    return part;
}

// The six tracks are read independently and may differ in length. An absent one becomes an empty
// list, which adds no key frames when the timeline is built.
FlashXmlTimelineDefinition FlashXmlImporter::ParseImageTimeline(const pugi::xml_node& timeline) {
    FlashXmlTimelineDefinition record;
    record.Id = IntAttribute(timeline, "ID");
    record.Pos = ParseFloat2Track(WholeText(timeline.child("Pos")));
    record.Scale = ParseFloat2Track(WholeText(timeline.child("Scale")));
    record.Rot = ParseFloat1Track(WholeText(timeline.child("Rot")));
    record.Skew = ParseFloat2Track(WholeText(timeline.child("Skew")));
    record.Color = ParseFloat4Track(WholeText(timeline.child("Color")));
    record.Action = ParseActionTrack(WholeText(timeline.child("Action")));
    return record;
}

// Returns the argument itself, not a copy. The callers in this file pass a C string, so `src` is a
// temporary that ends with the calling statement, and the result must be copied within it.
const std::string& FlashXmlImporter::ResolveTextureResourceName(const std::string& src,
                                                                std::string_view kind) {
    if (ParsingHelpers::IsBlank(src))
        throw FlashXmlContentError("Flash XML " + std::string(kind) + " src is missing.");
    if (!Resources::IsImage(src))
        throw FlashXmlContentError("Unsupported Flash XML " + std::string(kind) + " src '" + src + "'.");
    return src;
}

// ---- Key frame lists

bool FlashXmlImporter::TryParseInt(std::string_view text, int32_t& value) {
    // `value` is written only on success, so a caller's default survives a failure.
    text = ParsingHelpers::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text as well as a sign standing alone.
    if (text.empty()) return false;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Allows 2147483648, one past the largest int32, because "-2147483648" is valid. Testing
        // after each digit also keeps the 64-bit sum from overflowing on a very long run of
        // digits.
        if (magnitude > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    // Refuses the one extra magnitude when it is positive: "2147483648" fails here, while its
    // negative passes.
    if (signedValue > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

int32_t FlashXmlImporter::ParseIntOrZero(std::string_view text) {
    int32_t value = 0;
    return TryParseInt(text, value) ? value : 0;
}

// Reads "10,20(3)@0.5" with "(" at 5 and ")@" at 7: Value is "10,20", Transition 3 and Time 0.5.
// Value is a view into the piece, so the token must not outlive the text.
FlashXmlImporter::Token FlashXmlImporter::ParseToken(std::string_view piece) {
    // Searching from the end lets the value contain parentheses of its own.
    const size_t open = piece.rfind('(');
    const size_t close = piece.rfind(")@");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        throw FlashXmlTokenError("Invalid keyframe token: '" + std::string(piece) + "'.");
    Token token;
    token.Value = piece.substr(0, open);
    // An empty or non-integer transition is not an error: "5()@1" gives transition 0.
    token.Transition = ParseIntOrZero(piece.substr(open + 1, close - open - 1));
    token.Time = ParsingHelpers::ParseFloatOrZero(piece.substr(close + 2));
    return token;
}

// The whole value is one number and is not split at commas. A malformed token throws out of the
// visitor and abandons the list, as in the other tracks.
std::vector<FlashXmlFloat1KeyFrame> FlashXmlImporter::ParseFloat1Track(std::string_view text) {
    std::vector<FlashXmlFloat1KeyFrame> frames;
    ForEachPiece(text, [&](std::string_view piece) {
        const Token token = ParseToken(piece);
        frames.push_back({token.Transition, token.Time, ParsingHelpers::ParseFloatOrZero(token.Value)});
    });
    return frames;
}

std::vector<FlashXmlFloat2KeyFrame> FlashXmlImporter::ParseFloat2Track(std::string_view text,
                                                                       size_t componentCount) {
    std::vector<FlashXmlFloat2KeyFrame> frames;
    ForEachPiece(text, [&](std::string_view piece) {
        const Token token = ParseToken(piece);
        const std::vector<std::string_view> parts = SplitTrimmed(token.Value, ',');
        // A piece with the wrong number of components is skipped without an error: "1,2,3(0)@0.5"
        // is dropped when two are expected, and so is "1,2,(0)@0.5", whose trailing comma makes a
        // third, empty piece. A count below 2 skips everything, because two parts are read below.
        if (parts.size() != componentCount || componentCount < 2) return;
        frames.push_back({token.Transition, token.Time, ParsingHelpers::ParseFloatOrZero(parts[0]),
                          ParsingHelpers::ParseFloatOrZero(parts[1])});
    });
    return frames;
}

std::vector<FlashXmlFloat4KeyFrame> FlashXmlImporter::ParseFloat4Track(std::string_view text) {
    std::vector<FlashXmlFloat4KeyFrame> frames;
    ForEachPiece(text, [&](std::string_view piece) {
        const Token token = ParseToken(piece);
        const std::vector<std::string_view> parts = SplitTrimmed(token.Value, ',');
        // Exactly four components are required; unlike an action, a colour with extra ones is
        // skipped.
        if (parts.size() != 4) return;
        frames.push_back({token.Transition, token.Time, ParsingHelpers::ParseFloatOrZero(parts[0]),
                          ParsingHelpers::ParseFloatOrZero(parts[1]),
                          ParsingHelpers::ParseFloatOrZero(parts[2]),
                          ParsingHelpers::ParseFloatOrZero(parts[3])});
    });
    return frames;
}

std::vector<FlashXmlActionGroupKeyFrame> FlashXmlImporter::ParseActionTrack(std::string_view text) {
    FlashXmlActionGroupBuilder builder;
    ForEachPiece(text, [&](std::string_view piece) {
        const Token token = ParseToken(piece);
        const std::vector<std::string_view> parts = SplitTrimmed(token.Value, ',');
        // Fields are taken by position, so an unused one must still be present, if only as an
        // empty string; fields after the fourth are ignored. A shorter piece never reaches the
        // builder and so opens no group.
        if (parts.size() < 4) return;
        builder.Add(
            token.Transition, token.Time,
            {std::string(parts[0]), std::string(parts[1]), std::string(parts[2]), std::string(parts[3])});
    });
    return builder.Build();
}

std::vector<int32_t> FlashXmlImporter::ParseEmptyTimelineIds(std::string_view text) {
    std::vector<int32_t> ids;
    // "3;;5;" gives 3 and 5. An entry that is not an integer is kept as id 0.
    for (const std::string_view entry : SplitTrimmed(text, ';'))
        if (!entry.empty()) ids.push_back(ParseIntOrZero(entry));
    return ids;
}

void FlashXmlImporter::FlashXmlActionGroupBuilder::Add(int32_t transition, float time,
                                                       FlashXmlActionCommand command) {
    // Times are offsets from the piece before: pieces at 0, 0, 0.5 and 0 form two groups, at 0 and
    // 0.5, with two commands each. The first piece opens a group whatever its time. A joining
    // piece adds only its command; the group keeps the transition and time of its first piece.
    if (!open_ || time > SameInstantSeconds) {
        groups_.push_back({transition, time, {}});
        open_ = true;
    }
    groups_.back().Commands.push_back(std::move(command));
}

std::vector<FlashXmlActionGroupKeyFrame> FlashXmlImporter::FlashXmlActionGroupBuilder::Build() {
    // The groups are moved out below, so the next Add has to open a new one rather than reach for
    // the back of the list.
    open_ = false;
    return std::move(groups_);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("FlashXmlImporter", ProcessSlots::Phase::State, &FlashXmlImporter::ClearCache);
}  // namespace

}  // namespace corvx
