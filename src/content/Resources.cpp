// Name sets built once from the registry tables, the name tests, and the font configuration.
#include "content/Resources.h"

#include <stdexcept>

#include "core/ParsingHelpers.h"

namespace corvx {

namespace {

// Each set is built by the first query that needs it; static initialisation makes that safe when a
// worker thread asks first.
template <auto Build>
const auto& BuiltOnce() {
    // Each distinct Build argument makes its own instantiation and so its own value; two accessors
    // naming the same builder would share one. A builder that throws leaves value unset, and the
    // next call runs it again.
    static const auto value = Build();
    return value;
}

const Resources::NameSet& ImageNames() {
    return BuiltOnce<&Resources::InitializeImageNames>();
}
const Resources::NameSet& BackgroundNames() {
    return BuiltOnce<&Resources::InitializeBackgroundImgNames>();
}
const Resources::NameSet& SoundNames() {
    return BuiltOnce<&Resources::InitializeSoundNames>();
}
const Resources::NameMap& SoundIdentifiers() {
    return BuiltOnce<&Resources::InitializeSoundIdentifiers>();
}
const Resources::NameSet& MusicNames() {
    return BuiltOnce<&Resources::InitializeMusicNames>();
}
const Resources::NameSet& FontNames() {
    return BuiltOnce<&Resources::InitializeFontNames>();
}

}  // namespace

Resources::NameSet Resources::NamesFrom(std::span<const ResourceRow> table) {
    NameSet names;
    names.reserve(table.size());
    // Only the views are copied, so the text behind each row must outlive the set; the registry
    // rows point at string literals, which last for the whole run.
    for (const ResourceRow& row : table) names.insert(row.Name);
    return names;
}

Resources::NameMap Resources::NameMapFrom(std::span<const ResourceRow> table) {
    NameMap map;
    map.reserve(table.size());
    // emplace keeps the first row of a repeated identifier. The registry tables cannot repeat one,
    // because each identifier is also a member of the table's struct.
    for (const ResourceRow& row : table) map.emplace(row.Identifier, row.Name);
    return map;
}

Resources::NameSet Resources::InitializeImageNames() {
    return NamesFrom(Img::Rows);
}
Resources::NameSet Resources::InitializeBackgroundImgNames() {
    return NameSet(std::begin(BackgroundImgNames), std::end(BackgroundImgNames));
}
Resources::NameSet Resources::InitializeSoundNames() {
    return NamesFrom(Snd::Rows);
}
Resources::NameMap Resources::InitializeSoundIdentifiers() {
    return NameMapFrom(Snd::Rows);
}
Resources::NameSet Resources::InitializeMusicNames() {
    return NamesFrom(Music::Rows);
}
Resources::NameSet Resources::InitializeFontNames() {
    return NamesFrom(Fnt::Rows);
}

bool Resources::IsValidResourceName(std::string_view name) {
    // Evaluation stops at the first hit, so an atlas image name builds just the image set, while
    // an unknown name builds all five. Identifiers are not names: "Conv03" fails here.
    return ImageNames().contains(name) || BackgroundNames().contains(name) || SoundNames().contains(name) ||
           MusicNames().contains(name) || FontNames().contains(name);
}

bool Resources::IsImage(std::string_view name) {
    return ImageNames().contains(name) || BackgroundNames().contains(name);
}

bool Resources::IsBackgroundImg(std::string_view name) {
    return BackgroundNames().contains(name);
}
bool Resources::IsSound(std::string_view name) {
    return SoundNames().contains(name);
}
bool Resources::IsMusic(std::string_view name) {
    return MusicNames().contains(name);
}
bool Resources::IsFont(std::string_view name) {
    return FontNames().contains(name);
}

bool Resources::TryResolveSoundIdentifier(std::string_view text, std::string& name) {
    // Clearing first leaves name empty on both failing paths. It also means that text must not be
    // a view of name itself, since text is read afterwards.
    name.clear();
    if (ParsingHelpers::IsBlank(text)) return false;
    if (auto found = SoundIdentifiers().find(text); found != SoundIdentifiers().end()) {
        name = found->second;
        return true;
    }
    // "Conv03" has already been answered by the map; "transporter_click3" is no identifier, misses
    // the map and is accepted here unchanged.
    if (SoundNames().contains(text)) {
        name = text;
        return true;
    }
    return false;
}

std::string Resources::FontConfig::GetFontFile(Language language) {
    switch (language) {
        case Language::LANGKO:
            return KoreanFontFile;
        case Language::LANGJA:
        case Language::LANGZH:
        case Language::LANGZHTW:
            return CjkFontFile;
        // Languages without a case, LANGRU among them, use the Latin file, which has the Cyrillic
        // and Greek glyphs too.
        default:
            return LatinFontFile;
    }
}

float Resources::FontConfig::GetFontSizeScale(Language language) {
    switch (language) {
        case Language::LANGRU:
        case Language::LANGKO:
            return 0.9f;
        case Language::LANGJA:
        case Language::LANGZH:
        case Language::LANGZHTW:
            return 0.9f;  // smaller, the strokes of small CJK text run together
        default:
            return 1.0f;
    }
}

std::vector<std::string> Resources::FontConfig::FallbackFiles(std::string_view fontFile) {
    // Compared by content, not by pointer. The CJK file yields DejaVuSans.ttf, then
    // NanumGothicBold.ttf; the bold DejaVu yields DroidSansFallbackFull.ttf, then
    // NanumGothicBold.ttf. A file outside the list, even DejaVuSans.ttf, gets all three entries.
    const char* latin = fontFile == CjkFontFile ? LatinRegularFontFile : LatinFontFile;
    std::vector<std::string> chain;
    for (const char* file : {latin, CjkFontFile, KoreanFontFile}) {
        if (fontFile != file) chain.emplace_back(file);
    }
    return chain;
}

FontConfiguration Resources::FontConfig::GetConfiguration(std::string_view fontName, Language language) {
    FontConfiguration config;
    config.lineOffset = 5;
    if (fontName == Fnt::BigFont) {
        config.fontFile = GetFontFile(language);
        // 100 * 0.9 gives 90 for LANGRU, LANGKO and the three CJK languages; the others keep 100.
        config.fontHeight = 100.0f * GetFontSizeScale(language);
        config.effects = FontEffectSettings::CreateStrokeAndShadow(2, 2, 3);
        config.extraHeight = -10;
        config.textColor = Color::White;
    } else if (fontName == Fnt::SmallFont) {
        config.fontFile = GetFontFile(language);
        // 72 * 0.9 gives 64.8. This branch leaves effects as FontConfiguration sets it up; only
        // the big font gets stroke and shadow.
        config.fontHeight = 72.0f * GetFontSizeScale(language);
        config.extraHeight = 25;
        config.textColor = Color::Black;
    } else if (fontName == Fnt::FontNumbersBig) {
        // The digits keep one file and size in every language.
        config.fontFile = LatinFontFile;
        config.fontHeight = 100;
        config.extraHeight = 5;
        config.textColor = Color::Black;
    } else {
        // Reached by any name without a branch above, even one that IsFont accepts. The view is
        // made a std::string so that it can be joined with +.
        throw std::invalid_argument("Unknown font: " + std::string(fontName) + " (Parameter 'fontName')");
    }
    return config;
}

}  // namespace corvx
