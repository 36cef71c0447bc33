// String measurement shared by every font kind, and the UTF-8 decoder and encoder used by text layout.
#include "graphics/FontGeneric.h"

namespace corvx {

namespace {

// Turns UTF-8 bytes into code points and back, and measures decoded strings. Decoding takes the
// expected length from the lead byte, gathers continuation bytes, then checks the finished value,
// so malformed input yields replacement characters and the decode carries on. Measuring adds up
// the widths that the concrete font reports for each code point and puts spacing between
// neighbours.
constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte opens; 0 for a byte that cannot open one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only open overlong forms, and leads above F4 would
    // pass 0x10FFFF; both end at 0, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shifted mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        int taken = 1;
        for (; taken < length && i + taken < text.size(); ++taken) {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            // The offending byte is not consumed, so it is read again as a lead: E2 82 41 gives
            // U+FFFD and then 'A'.
            if ((next & 0xC0) != 0x80) break;
            cp = cp << 6 | (next & 0x3F);
        }
        // Smallest value each length may carry, indexed by length; E0 80 80 decodes to 0, below
        // 0x800, and is rejected as overlong.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool valid =
            taken == length && cp >= kMinimum[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i += taken;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

float FontGeneric::StringWidth(std::u32string_view text) {
    // Without this return, size() - 1 below would wrap around to a huge unsigned value.
    if (text.empty()) return 0;
    float width = 0;
    for (char32_t c : text) width += GetCharWidth(c);
    return width + static_cast<float>(text.size() - 1) * CharSpacing();
}

}  // namespace corvx
