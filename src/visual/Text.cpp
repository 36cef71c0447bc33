// Text layout (word wrap, alignment, height limit with dots), glyph batches, drawing through either
// the glyph batches or the vector font, and ping-pong scrolling.
#include "visual/Text.h"

#include <algorithm>
#include <cmath>

#include "content/ResourceLookup.h"
#include "graphics/FontGeneric.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "graphics/VectorFont.h"
#include "platform/IRenderBackend.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"

namespace corvx {

namespace {

// A wrap may end a line at these characters. Only the newline forces one in FormatText; a space or
// '*' just offers a place to break.
bool IsBreak(char32_t c) {
    return c == U'\n' || c == U' ' || c == U'*';
}

// UpdateDrawerValues counts with this to estimate how many quads its batches need.
bool IsGlyph(char32_t c) {
    return c != U' ' && c != U'*' && c != U'\n';
}

// How many of `lines` lines of pitch `pitch` fit in `limit`; all of them when the pitch is not positive
// (lines that take no room all fit), none for a limit that fits none or is not a number.
std::size_t LinesFitting(float limit, float pitch, std::size_t lines) {
    // Written as a negated comparison so that a pitch that is not a number also ends here.
    if (!(pitch > 0)) return lines;
    // The quotient is compared as a double before the cast, because converting a huge or negative
    // value to size_t is undefined. A limit of 50 with a pitch of 20 gives 2.5, so 2 lines.
    const double fit = std::trunc(static_cast<double>(limit) / pitch);
    if (!(fit > 0)) return 0;
    return fit >= static_cast<double>(lines) ? lines : static_cast<std::size_t>(fit);
}

}  // namespace

// The width of -1 makes SetStringandWidth measure the string and use its natural width as the wrap
// width.
std::shared_ptr<Text> Text::CreateWithFontandString(std::shared_ptr<FontGeneric> withFont,
                                                    const std::string& string) {
    auto created = std::make_shared<Text>();
    created->InitWithFont(std::move(withFont));
    created->SetStringandWidth(string, -1);
    return created;
}

std::shared_ptr<Text> Text::CreateWithFontandString(std::string_view fontName, const std::string& string) {
    return CreateWithFontandString(ResourceLookup::GetFont(fontName), string);
}

// Resets layout and size but leaves the text and wrap width alone, so SetStringandWidth has to
// follow before there are lines to draw.
std::shared_ptr<Text> Text::InitWithFont(std::shared_ptr<FontGeneric> withFont) {
    font = std::move(withFont);
    formattedStrings.clear();
    ReleaseDrawers();
    width = -1;
    height = -1;
    align = ALIGN_LEFT;
    wrapLongWords = false;
    maxHeight = -1;
    return SharedAs<Text>();
}

float Text::FontLineHeight() {
    return font ? font->LineHeight() : 0;
}

// The gap to add to one scaled line height to reach the next line. With a height of 20, a line
// offset of 2, scale 1 and line spacing 1.5, the advance is 33 and the result is 13.
float Text::LineAdvanceOffset() {
    const float h = FontLineHeight();
    const float offset = font ? font->lineOffset : 0;
    return (h + offset) * scale * lineSpacing - h * scale;
}

void Text::SetStringandWidth(const std::string& string, float newWidth) {
    text = string;
    // The extra 0.1 absorbs rounding: FormatText sums glyph widths one by one and compares them
    // with this width divided by the scale.
    if (newWidth == -1)
        wrapWidth = (font ? font->StringWidth(std::string_view(text)) : 0) * scale + 0.1f;
    else
        wrapWidth = newWidth;
    // Has to come before either branch below, since both take the line count from
    // formattedStrings.
    FormatText();
    // A null font fails the cast too and leaves through this branch, so the code after it can use
    // font freely.
    if (!dynamic_cast<VectorFont*>(font.get())) {
        UpdateDrawerValues();
        return;
    }
    const float h = FontLineHeight() * scale;
    const float a = LineAdvanceOffset();
    const auto lines = static_cast<float>(formattedStrings.size());
    // The gap lies between lines, so the one after the last line is taken off again: 3 lines of 20
    // with a gap of 13 give 33 * 3 - 13 = 86, plus the extra height.
    height = formattedStrings.size() >= 2 ? TruncateSize((h + a) * lines - a + font->extraHeight)
                                          : TruncateSize(h + font->extraHeight);
    width = TruncateSize(wrapWidth);
    if (maxHeight != -1) height = std::min(height, TruncateSize(maxHeight));
}

// Greedy wrap in one walk over the decoded text. When the width up to the last break plus the word
// since then passes the limit, the line ends at that break and the word's width is carried to the
// next line.
void Text::FormatText() {
    formattedStrings.clear();
    if (!font) return;
    const std::u32string s = DecodeUtf8(text);
    const std::size_t n = s.size();
    // Glyph widths here are unscaled, so the limit is brought to the same units. A scale of 0 or
    // less would give a useless limit and is left out.
    const float limit = scale > 0 ? wrapWidth / scale : wrapWidth;
    const float spacing = font->CharSpacing();
    const float spaceAdvance = font->GetCharWidth(U' ') + spacing;

    // Indices into s. They are set equal whenever a line is emitted, which is how a later break on
    // the new line is recognised.
    std::size_t lineStart = 0;
    std::size_t lastBreak = 0;
    std::size_t nextLineStart = 0;
    float lineWidth = 0;  // up to the last break
    float wordWidth = 0;  // since the last break
    // Where each line lies in s.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Records the line, its measured width for alignment, and its span for KeepLastWordCompany.
    // Equal ends give an empty line, as between two newlines.
    auto emit = [&](std::size_t from, std::size_t to) {
        std::u32string line = s.substr(from, to > from ? to - from : 0);
        const float measured = font->StringWidth(line);
        formattedStrings.emplace_back(std::move(line), measured);
        spans.emplace_back(from, std::max(from, to));
    };

    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = s[i];
        if (IsBreak(c)) {
            lineWidth += wordWidth;
            lastBreak = i;
            if (c == U' ') {
                // The space stays with the word after it, so that a wrap there drops it.
                nextLineStart = i;
                wordWidth = spaceAdvance;
            } else {
                // A newline or '*' is consumed by the break and adds no width to either line.
                nextLineStart = i + 1;
                wordWidth = 0;
            }
        } else {
            wordWidth += font->GetCharWidth(c) + spacing;
        }
        // A line that fills the limit exactly still fits.
        const bool overflow = lineWidth + wordWidth > limit;
        // A break sitting right at the line start does not count, as wrapping there would emit an
        // empty line without moving on.
        const bool brokeSinceLineStart = lastBreak != lineStart;

        // Without wrapLongWords, a word wider than the limit runs on past it until the next break.
        if (wrapLongWords && overflow && !brokeSinceLineStart && !IsBreak(c)) {
            // A single character wider than the limit gets its own line; otherwise the cut would
            // fall at the line start and the walk would make no progress.
            if (i == lineStart) {
                emit(lineStart, i + 1);
                lineStart = lastBreak = nextLineStart = i + 1;
                wordWidth = 0;
            } else {
                // An address breaks after its last '/' or '.' that fits, so that its parts stay whole.
                std::size_t cut = i;
                // The separator stays on the line being closed. If "ab/cde" overflows at 'e', the
                // search stops at k = 3, emits "ab/" and starts the next line at 'c'.
                for (std::size_t k = i - 1; k > lineStart; --k) {
                    if (s[k - 1] == U'/' || s[k - 1] == U'.') {
                        cut = k;
                        break;
                    }
                }
                emit(lineStart, cut);
                lineStart = lastBreak = nextLineStart = cut;
                wordWidth = 0;
                // The characters from the cut to the current one now belong to the new line, so
                // their widths are summed afresh.
                for (std::size_t k = cut; k <= i; ++k) wordWidth += font->GetCharWidth(s[k]) + spacing;
            }
            lineWidth = 0;
            continue;
        }

        // A newline ends the line even when it is empty or fits; overflow needs an earlier break
        // to fall back to.
        if (c == U'\n' || (overflow && brokeSinceLineStart)) {
            emit(lineStart, lastBreak);
            // Spaces opening the next line are dropped. Those already walked leave the word width;
            // those ahead are jumped over so that the walk never goes back behind the line start.
            std::size_t next = nextLineStart;
            while (next < n && s[next] == U' ') {
                if (next <= i) wordWidth -= spaceAdvance;
                ++next;
            }
            // The loop's own increment then lands on next. With a newline at 4 and spaces at 5 and
            // 6, next is 7, i becomes 6 and the walk resumes at 7.
            if (next > i + 1) i = next - 1;
            lineStart = lastBreak = nextLineStart = next;
            lineWidth = 0;
        }
    }
    // Whatever follows the last emitted line is a line of its own, even when it measures nothing (a
    // text ending in '*', or characters the font lacks); a text ending in a newline has no empty last line.
    if (lineStart < n) emit(lineStart, n);
    if (keepLastWordCompany) KeepLastWordCompany(s, spans, limit);
}

// Keeps a lone word from standing on the last line by moving the previous line's last word down to
// it: "one two" above "three" becomes "one" above "two three". Each early return leaves the lines
// as they were wrapped.
void Text::KeepLastWordCompany(const std::u32string& s,
                               const std::vector<std::pair<std::size_t, std::size_t>>& spans, float limit) {
    const std::size_t lines = formattedStrings.size();
    if (lines < 2 || spans.size() != lines) return;
    const auto isWordBreak = [](char32_t c) { return c == U' ' || c == U'*'; };
    const auto [lastFrom, lastTo] = spans[lines - 1];
    const auto [previousFrom, previousTo] = spans[lines - 2];
    // A paragraph's own end (a newline between the two lines) is left as written.
    for (std::size_t i = previousTo; i < lastFrom; ++i)
        if (s[i] == U'\n') return;
    std::size_t first = lastFrom;
    while (first < lastTo && isWordBreak(s[first])) ++first;
    for (std::size_t i = first; i < lastTo; ++i)
        if (isWordBreak(s[i])) return;  // more than one word already
    // The last break of the line before, with a glyph ahead of it on that line.
    std::size_t cut = previousTo;
    while (cut > previousFrom && isWordBreak(s[cut - 1])) --cut;
    while (cut > previousFrom && !isWordBreak(s[cut - 1])) --cut;
    // No break was found, so the previous line is one word and moving it would leave that line
    // empty.
    if (cut <= previousFrom) return;
    // From here keepTo is the end of what stays, without the breaks before the moved word. For
    // "one two", cut is 4 and keepTo is 3.
    std::size_t keepTo = cut - 1;
    while (keepTo > previousFrom && isWordBreak(s[keepTo - 1])) --keepTo;
    if (keepTo <= previousFrom) return;
    std::size_t moveFrom = cut;
    while (moveFrom < lastTo && s[moveFrom] == U' ') ++moveFrom;
    // Taken from the source text rather than joined from the two lines, so the space dropped at
    // the wrap comes back between the words.
    std::u32string moved = s.substr(moveFrom, lastTo - moveFrom);
    const float movedWidth = font->StringWidth(moved);
    // The joined line must still respect the wrap limit.
    if (movedWidth > limit) return;
    std::u32string kept = s.substr(previousFrom, keepTo - previousFrom);
    const float keptWidth = font->StringWidth(kept);
    formattedStrings[lines - 2] = FormattedString(std::move(kept), keptWidth);
    formattedStrings[lines - 1] = FormattedString(std::move(moved), movedWidth);
}

// Leaves glyphCount alone; UpdateDrawerValues and Dispose set it to 0 themselves.
void Text::ReleaseDrawers() {
    for (const auto& drawer : multiDrawers)
        if (drawer) drawer->Dispose();
    multiDrawers.clear();
}

// Adds one quad to the current batch and opens a new batch whenever glyphCount reaches a multiple
// of MaxQuadsPerDraw. That relies on glyphCount being 0 when multiDrawers is empty, or back()
// would have no batch to return.
void Text::PlaceGlyph(const std::shared_ptr<Image>& glyphs, int quad, float px, float py,
                      int expectedGlyphs) {
    if (!glyphs) return;
    const int slot = glyphCount % ImageMultiDrawer::MaxQuadsPerDraw;
    if (slot == 0) {
        auto drawer = std::make_shared<ImageMultiDrawer>();
        // Sized for the glyphs still expected. If a batch held 100, an estimate of 250 would open
        // batches of 100, 100 and 50.
        drawer->InitWithImageandCapacity(
            glyphs, std::clamp(expectedGlyphs - glyphCount, 1, ImageMultiDrawer::MaxQuadsPerDraw));
        multiDrawers.push_back(std::move(drawer));
    }
    // The batch grows past its estimate when the dots need more room than the glyphs they replace.
    multiDrawers.back()->MapTextureQuadAtXYatIndex(quad, px, py, slot);
    ++glyphCount;
}

// Rebuilds the glyph batches from formattedStrings and sets the element's size. Glyph positions
// are relative to the text's origin; Draw adds the translation.
void Text::UpdateDrawerValues() {
    ReleaseDrawers();
    glyphCount = 0;
    if (!font) return;
    const float lineHeight = FontLineHeight();
    const float pitch = std::trunc(lineHeight) + font->lineOffset;
    const float spacing = font->CharSpacing();
    const std::size_t lineCount = formattedStrings.size();
    const std::size_t visible = maxHeight != -1 ? LinesFitting(maxHeight, pitch, lineCount) : lineCount;
    // When not even one line fits, there is no line to put the dots on, so nothing is placed.
    const bool cut = visible < lineCount && visible > 0;

    int expected = 0;
    for (const FormattedString& line : formattedStrings)
        expected += static_cast<int>(std::count_if(line.line.begin(), line.line.end(), IsGlyph));
    // A font without a '.' glyph gives a negative quad, and the shortened text then ends without
    // dots.
    const int dotQuad = cut ? font->GlyphQuad(U'.') : -1;
    if (dotQuad >= 0) expected += 3;
    const std::shared_ptr<Image> glyphs = expected > 0 ? font->GlyphImage() : nullptr;

    const float dotStep = std::trunc(font->GetCharWidth(U'.')) + std::trunc(font->charOffset);
    const float spaceWidthNow = font->GetCharWidth(U' ');
    auto placeDots = [&](float pen, float py) {
        for (int k = 0; k < 3; ++k)
            PlaceGlyph(glyphs, dotQuad, pen + dotStep * static_cast<float>(k), py, expected);
    };

    float y = 0;
    for (std::size_t l = 0; l < visible; ++l) {
        const FormattedString& line = formattedStrings[l];
        float pen = align == ALIGN_LEFT     ? 0
                    : align == ALIGN_CENTER ? (wrapWidth - line.width) / 2
                                            : wrapWidth - line.width;
        const bool dotted = dotQuad >= 0 && l + 1 == visible;
        bool dotsPlaced = false;
        for (char32_t c : line.line) {
            if (c == U'*') continue;
            if (c == U' ') {
                pen += spaceWidthNow + spacing;
            } else {
                // A character the font lacks places no quad but still moves the pen by the width
                // the font reports.
                const int quad = font->GlyphQuad(c);
                if (quad >= 0) PlaceGlyph(glyphs, quad, pen, y, expected);
                pen += font->GetCharWidth(c) + spacing;
            }
            // Stops as soon as three dots and a space no longer fit after the pen. With a dot step
            // of 4, a space of 5 and a wrap width of 100, that is once the pen passes 83.
            if (dotted && 3 * dotStep + pen + spaceWidthNow > wrapWidth) {
                placeDots(pen, y);
                dotsPlaced = true;
                break;
            }
        }
        // A short last visible line never reached the limit, so the dots follow its final
        // character.
        if (dotted && !dotsPlaced) placeDots(pen, y);
        y += pitch;
    }
    // The last batch holds exactly the glyphs placed, so drawing it whole draws no empty quads.
    if (!multiDrawers.empty())
        multiDrawers.back()->ResizeCapacity(glyphCount - static_cast<int>(multiDrawers.size() - 1) *
                                                             ImageMultiDrawer::MaxQuadsPerDraw);

    const auto lines = static_cast<float>(lineCount);
    // Covers all the lines, hidden ones included; the cap by maxHeight below brings it down when
    // the text is cut.
    height =
        lineCount < 2
            ? TruncateSize(lineHeight + font->extraHeight)
            : TruncateSize((lineHeight + font->lineOffset) * lines - font->lineOffset + font->extraHeight);
    width = TruncateSize(wrapWidth);
    if (maxHeight != -1) height = std::min(height, TruncateSize(maxHeight));
}

// An explicit width wins, then the parent's width less the margin on both sides, then the wrap
// width.
float Text::EffectivePingPongClipWidth() {
    if (pingPongClipWidth > 0) return pingPongClipWidth;
    if (parent) return static_cast<float>(parent->width) - 2 * pingPongMargin;
    return wrapWidth;
}

// How far the widest line sticks out of the clip, and so the range pingPongOffset travels; 0 means
// there is nothing to scroll.
float Text::GetPingPongOverflow() {
    float widest = 0;
    for (const FormattedString& line : formattedStrings) widest = std::max(widest, line.width);
    const float overflow = widest - EffectivePingPongClipWidth();
    return overflow > 0 ? overflow : 0;
}

// Moves the offset between 0 and the overflow, with a pause before the first move and at each end.
void Text::Update(float delta) {
    BaseElement::Update(delta);
    if (!pingPongEnabled) return;
    const float overflow = GetPingPongOverflow();
    if (overflow == 0) {
        pingPongOffset = 0;
        return;
    }
    // Before the first move the pause timer counts up to pingPongPause; afterwards the same timer
    // is set at an end and counts down.
    if (!pingPongStarted) {
        pingPongPauseTimer += delta;
        if (pingPongPauseTimer >= pingPongPause) {
            pingPongStarted = true;
            pingPongPauseTimer = 0;
        }
        return;
    }
    if (pingPongPauseTimer > 0) {
        pingPongPauseTimer -= delta;
        return;
    }
    pingPongOffset += pingPongSpeed * delta * static_cast<float>(pingPongDirection);
    // The offset is clamped to the end before turning, so a long frame cannot carry the text past
    // it. At a speed of 30 an overflow of 60 takes two seconds each way.
    if (pingPongOffset >= overflow) {
        pingPongOffset = overflow;
        pingPongDirection = -1;
        pingPongPauseTimer = pingPongPause;
    } else if (pingPongOffset <= 0) {
        pingPongOffset = 0;
        pingPongDirection = 1;
        pingPongPauseTimer = pingPongPause;
    }
}

void Text::Draw() {
    // Read before PreDraw, so that the vector font receives the colour that was current before
    // this element's own drawing began.
    const Color rendererColor = Renderer::GetCurrentColor();
    PreDraw();
    auto* vectorFont = dynamic_cast<VectorFont*>(font.get());
    if (!vectorFont || text.empty()) {
        if (glyphCount > 0) {
            // Batches hold positions relative to the text, so the translation is confined to this
            // push and pop.
            Renderer::PushMatrix();
            if (IRenderBackend* backend = Renderer::Backend()) backend->Matrices.Translate(drawX, drawY, 0);
            for (const auto& drawer : multiDrawers) drawer->DrawAllQuads();
            Renderer::PopMatrix();
        }
    } else if (vectorFont->IsReady()) {
        // A vector font that is not ready draws no text in this frame, yet PostDraw still runs.
        TextDrawCall call;
        // A '*' is a line break that is never drawn (it measures nothing): the font is handed the lines
        // without it.
        std::vector<FormattedString> unstarred;
        const bool starred = std::ranges::any_of(formattedStrings, [](const FormattedString& line) {
            return line.line.find(U'*') != std::u32string::npos;
        });
        if (starred) {
            unstarred = formattedStrings;
            for (FormattedString& line : unstarred) std::erase(line.line, U'*');
        }
        // The span only refers to the lines, so unstarred is declared outside the block above to
        // stay alive until DrawText returns.
        call.lines = starred ? std::span<const FormattedString>(unstarred)
                             : std::span<const FormattedString>(formattedStrings);
        call.x = drawX;
        call.y = drawY;
        call.width = wrapWidth;
        call.align = align;
        call.maxHeight = maxHeight;
        call.scrollOffset = pingPongOffset;
        call.clipX = parent ? parent->drawX + pingPongMargin : drawX;
        call.clipWidth = EffectivePingPongClipWidth();
        call.clipHeight = maxHeight > 0 ? maxHeight : static_cast<float>(height);
        call.scale = scale;
        call.lineAdvance = LineAdvanceOffset();
        // Clipping is asked for only while there is something to scroll; text that fits is drawn
        // unclipped.
        call.clip = pingPongEnabled && GetPingPongOverflow() > 0;
        call.color = color;
        call.rendererColor = rendererColor;
        call.useTextColor = useTextColor;
        call.textColor = textColor;
        vectorFont->DrawText(call);
    }
    PostDraw();
}

void Text::Dispose(bool disposing) {
    if (disposing) {
        text.clear();
        font.reset();
        formattedStrings.clear();
        ReleaseDrawers();
        glyphCount = 0;
    }
    // Runs for either value of disposing, after the text's own resources are released.
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
