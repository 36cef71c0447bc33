// The CPU triangle rasteriser of the software device: exact coverage in fixed point, then one span per
// row whose pixels are sampled, tinted and composed as 16-bit channels in SSE2 registers.
#include "render/software/SoftwareRasterizer.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace corvx {

namespace {

// Vertex positions are rounded to 1/256 of a pixel for coverage.
constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t{1} << kSubBits;
constexpr int64_t kHalf = kSub / 2;
// Farther out a vertex is pulled in for coverage (its picture is still mapped from where it was).
constexpr double kMaxCoordinate = 1 << 20;
// Texel coordinates and colours step in 16.16 fixed point.
constexpr int kFracBits = 16;
constexpr double kFracOne = 1 << kFracBits;
constexpr int64_t kFracHalf = int64_t{1} << (kFracBits - 1);
// Beyond this a stepped value only says "off the picture" (clamped when read), with room left to step.
constexpr double kMaxFixed = double{int64_t{1} << 40};

int64_t FloorDiv(int64_t n, int64_t d) {
    // d != 0; rounds towards minus infinity whatever the signs.
    const int64_t q = n / d, r = n % d;
    return (r != 0 && ((r < 0) != (d < 0))) ? q - 1 : q;
}

// One pixel as four 16-bit channels in the low half of an SSE2 register (two pixels fill it), in the
// 32-bit word's byte order. Every x86-64 processor has SSE2.
using Lanes = __m128i;

Lanes Unpack(uint32_t p) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}

Lanes UnpackTwo(uint32_t first, uint32_t second) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)),
                                                _mm_cvtsi32_si128(static_cast<int>(second))),
                             _mm_setzero_si128());
}

uint32_t Pack(Lanes x) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
}

// Each pixel's alpha in all four of its lanes.
Lanes Alphas(Lanes x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Red, green and blue times alpha (× (a + 1) / 256, exact at 0 and 255); alpha kept.
Lanes Premultiply(Lanes two) {
    const Lanes colorLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const Lanes bias = _mm_set_epi16(256, 1, 1, 1, 256, 1, 1, 1);
    const Lanes factor = _mm_add_epi16(_mm_and_si128(Alphas(two), colorLanes), bias);
    return _mm_srli_epi16(_mm_mullo_epi16(two, factor), 8);
}

// A byte in [0, 255] as a factor in [0, 256], so that 255 multiplies exactly.
uint32_t Factor(uint32_t byte) {
    return byte + (byte >> 7);
}

// Channels times factors in [0, 256].
Lanes Scale(Lanes x, Lanes factors) {
    return _mm_srli_epi16(_mm_mullo_epi16(x, factors), 8);
}

Lanes SwapRedBlue(Lanes x) {
    return _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 0, 1, 2));
}

// Premultiplied `s` over `d`: s + d × (1 − s.alpha). No channel passes 255.
Lanes Over(Lanes s, Lanes d) {
    const Lanes inverse = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(s, 0xFF));
    const Lanes k = _mm_add_epi16(inverse, _mm_srli_epi16(inverse, 7));
    return _mm_add_epi16(s, Scale(d, k));
}

// Premultiplied `s` added to `d`, saturating when packed; the target's alpha stays.
Lanes Add(Lanes s, Lanes d) {
    const Lanes colorLanes = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
    return _mm_add_epi16(_mm_and_si128(s, colorLanes), d);
}

struct Texels {
    const uint8_t* pixels;
    int64_t pitch;
    int64_t lastX, lastY;

    const uint32_t* Row(int64_t y) const {
        return reinterpret_cast<const uint32_t*>(pixels + std::clamp<int64_t>(y, 0, lastY) * pitch);
    }
    int64_t Column(int64_t x) const { return std::clamp<int64_t>(x, 0, lastX); }
};

// One row's run of pixels with the values at its first pixel's centre and their steps to the next.
struct Span {
    uint32_t* out;
    int64_t count;
    int64_t tx, ty, dtx, dty;  // texel coordinates, 16.16, texel centres on whole numbers
    int64_t c[4], dc[4];       // colour channels in the target's byte order, 16.16
};

// What the picture is multiplied by: nothing (opaque white), one colour, or the corners' colours mixed.
enum class Tint { None, Uniform, Interpolated };

uint32_t ChannelAt(int64_t fixed) {
    return static_cast<uint32_t>(std::clamp<int64_t>(fixed >> kFracBits, 0, 255));
}

// A pixel (premultiplied for the blends, straight for Copy) composed into `out`.
template <RasterBlend kBlend>
[[gnu::always_inline]] inline void Compose(Lanes p, uint32_t* out) {
    if constexpr (kBlend == RasterBlend::Copy) {
        *out = Pack(p);
    } else if constexpr (kBlend == RasterBlend::Over) {
        const int alpha = _mm_extract_epi16(p, 3);
        if (alpha == 255)
            *out = Pack(p);
        else if (alpha != 0)
            *out = Pack(Over(p, Unpack(*out)));
    } else {
        *out = Pack(Add(p, Unpack(*out)));
    }
}

// The factors a picture is multiplied by for a straight colour (channels in the target's byte order):
// premultiplied for the blends.
Lanes TintFactors(const uint32_t (&c)[4], bool premultiplied) {
    int16_t f[4];
    for (int k = 0; k < 4; ++k)
        f[k] = static_cast<int16_t>(Factor(premultiplied && k < 3 ? (c[k] * c[3] + 127) / 255 : c[k]));
    return _mm_set_epi16(0, 0, 0, 0, f[3], f[2], f[1], f[0]);
}

// A straight colour (channels in the target's byte order) as a pixel: premultiplied for the blends.
Lanes ColorLanes(const uint32_t (&c)[4], bool premultiplied) {
    int16_t v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = static_cast<int16_t>(premultiplied && k < 3 ? (c[k] * c[3] + 127) / 255 : c[k]);
    return _mm_set_epi16(0, 0, 0, 0, v[3], v[2], v[1], v[0]);
}

// Red and blue exchanged in both pixels of a register.
Lanes SwapRedBlueTwo(Lanes x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// The weights of the two texels a horizontal mix takes: `left` in the low pixel's lanes, `right` in the
// high one's.
[[gnu::always_inline]] inline Lanes PairWeights(int left, int right) {
    const Lanes w = _mm_cvtsi32_si128(left | (right << 16));
    const Lanes doubled = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(doubled, doubled);
}

// The four texels of a bilinear sample, premultiplied for the blends and in the target's byte order: the
// upper two in `top`, the lower two in `bottom`. False when the blends would find all four transparent.
// kReady: the texels are premultiplied and in the target's byte order already (PreparedTexels).
template <bool kPremultiplied, bool kSwap, bool kInside, bool kReady = false>
[[gnu::always_inline]] inline bool ReadCell(const Texels& texels, int64_t x, int64_t y, Lanes& top,
                                            Lanes& bottom) {
    const uint32_t* above;
    const uint32_t* below;
    int64_t left, right;
    if constexpr (kInside) {
        above = reinterpret_cast<const uint32_t*>(texels.pixels + y * texels.pitch);
        below = reinterpret_cast<const uint32_t*>(texels.pixels + (y + 1) * texels.pitch);
        left = x, right = x + 1;
    } else {
        above = texels.Row(y), below = texels.Row(y + 1);
        left = texels.Column(x), right = texels.Column(x + 1);
    }
    const uint32_t p00 = above[left], p10 = above[right], p01 = below[left], p11 = below[right];
    if (kPremultiplied && (p00 | p10 | p01 | p11) < 0x01000000u) return false;
    top = UnpackTwo(p00, p10);
    bottom = UnpackTwo(p01, p11);
    // Opaque texels (most of a picture's inside) are premultiplied already.
    if (kPremultiplied && !kReady && (p00 & p10 & p01 & p11) < 0xFF000000u) {
        top = Premultiply(top);
        bottom = Premultiply(bottom);
    }
    if constexpr (kSwap) {
        top = SwapRedBlueTwo(top);
        bottom = SwapRedBlueTwo(bottom);
    }
    return true;
}

// The upper and lower texel pairs mixed by `fy` / 256.
[[gnu::always_inline]] inline Lanes MixRows(Lanes top, Lanes bottom, int fy) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<int16_t>(256 - fy))),
                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<int16_t>(fy)))),
                          8);
}

// The left and right texels of a row mix mixed by `fx` / 256, in the low pixel's lanes.
[[gnu::always_inline]] inline Lanes MixColumns(Lanes vertical, int fx) {
    const Lanes weighted = _mm_mullo_epi16(vertical, PairWeights(256 - fx, fx));
    return _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
}

// How a span's samples move along the row: any way; under half a texel a pixel each way (Magnified); or
// exactly one texel a pixel to the right at a fixed place within the texels (Unit: a picture drawn about
// texel for pixel between whole pixels, as the menus' buttons and the glyphs of text are).
enum class Walk { Any, Magnified, Unit };

// Two pixels (premultiplied for the blends, straight for Copy) composed into `out` and the pixel after it,
// the same as Compose on each: over, an opaque pixel comes out as itself and a transparent one (nothing
// but zeros, as premultiplied filtering leaves it) leaves the target as it was, so only a pair that is
// opaque is told apart, to be stored as it is.
template <RasterBlend kBlend>
[[gnu::always_inline]] inline void ComposeTwo(Lanes two, uint32_t* out) {
    if constexpr (kBlend == RasterBlend::Copy) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(two, two));
    } else {
        const Lanes before =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), _mm_setzero_si128());
        Lanes after;
        if constexpr (kBlend == RasterBlend::Over) {
            if (_mm_extract_epi16(two, 3) + _mm_extract_epi16(two, 7) == 2 * 255) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(two, two));
                return;
            }
            const Lanes inverse = _mm_sub_epi16(_mm_set1_epi16(255), Alphas(two));
            after = _mm_add_epi16(two, Scale(before, _mm_add_epi16(inverse, _mm_srli_epi16(inverse, 7))));
        } else {
            const Lanes colorLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
            after = _mm_add_epi16(_mm_and_si128(two, colorLanes), before);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(after, after));
    }
}

// Whether the processor has 256-bit integer registers (AVX2), for the loops that have a four-pixel form.
bool HasWideRegisters() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Four pixels (16-bit channels, two in each 128-bit half) packed and stored in their order.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreFour(__m256i four, __m128i* at) {
    const __m256i packed = _mm256_packus_epi16(four, four);
    _mm_storeu_si128(at, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
}

// Each of four pixels' alpha (16-bit channels, two pixels in each 128-bit half) in all four of its lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i AlphasFour(__m256i four) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(four, 0xFF), 0xFF);
}

// Four premultiplied pixels over four others, with the first four's alphas (AlphasFour), as Over mixes one.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i OverFour(__m256i four, __m256i alphas,
                                                                    __m256i before) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alphas);
    const __m256i k = _mm256_add_epi16(inverse, _mm256_srli_epi16(inverse, 7));
    return _mm256_add_epi16(four, _mm256_srli_epi16(_mm256_mullo_epi16(before, k), 8));
}

// Four premultiplied pixels added to four others, alpha left out, as Add adds one.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i AddFour(__m256i four, __m256i before) {
    const __m256i colorLanes = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    return _mm256_add_epi16(_mm256_and_si256(four, colorLanes), before);
}

// Red, green and blue of four pixels (16-bit channels) times their alpha, as Premultiply makes them.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PremultiplyFour(__m256i four) {
    const __m256i colorLanes = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i bias = _mm256_set_epi16(256, 1, 1, 1, 256, 1, 1, 1, 256, 1, 1, 1, 256, 1, 1, 1);
    return _mm256_srli_epi16(
        _mm256_mullo_epi16(four, _mm256_add_epi16(_mm256_and_si256(AlphasFour(four), colorLanes), bias)), 8);
}

// Red and blue exchanged in four pixels (16-bit channels).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i SwapRedBlueFour(__m256i four) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(four, _MM_SHUFFLE(3, 0, 1, 2)),
                                  _MM_SHUFFLE(3, 0, 1, 2));
}

// Four pixels (premultiplied for the blends, straight for Copy; each 128-bit half two pixels as
// ComposeTwo takes them) composed into `out` and the three pixels after it, the same as Compose on each.
template <RasterBlend kBlend>
[[gnu::target("avx2"), gnu::always_inline]] inline void ComposeFour(__m256i four, uint32_t* out) {
    auto* const at = reinterpret_cast<__m128i*>(out);
    if constexpr (kBlend == RasterBlend::Copy) {
        StoreFour(four, at);
    } else {
        const __m256i alphas = AlphasFour(four);
        if constexpr (kBlend == RasterBlend::Over) {
            // Four opaque pixels come out as themselves.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(alphas, _mm256_set1_epi16(255))) == -1) {
                StoreFour(four, at);
                return;
            }
        }
        const __m256i before = _mm256_cvtepu8_epi16(_mm_loadu_si128(at));
        if constexpr (kBlend == RasterBlend::Over)
            StoreFour(OverFour(four, alphas, before), at);
        else
            StoreFour(AddFour(four, before), at);
    }
}

// The texel columns `low` to `high` of an upright span's two texel rows (`above`, `below`), each read,
// premultiplied for the blends, reordered, mixed down by `fy` / 256 and, with kTintColumns, tinted by a
// uniform colour, as four 16-bit channels into `columns`: four columns at a time. Premultiplying an
// opaque texel leaves it as it is, so four columns of opaque texels skip it.
template <bool kPremultiplied, bool kSwap, bool kTintColumns>
void MixColumnsDown(const uint32_t* above, const uint32_t* below, int64_t low, int64_t high, int fy,
                    Lanes uniform, uint64_t* columns) {
    const Lanes up = _mm_set1_epi16(static_cast<int16_t>(256 - fy)),
                down = _mm_set1_epi16(static_cast<int16_t>(fy));
    const Lanes uniformTwo = _mm_unpacklo_epi64(uniform, uniform);
    const Lanes zero = _mm_setzero_si128();
    const Lanes opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto mix = [&](Lanes upper, Lanes lower) {
        if constexpr (kSwap) {
            upper = SwapRedBlueTwo(upper);
            lower = SwapRedBlueTwo(lower);
        }
        Lanes column =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, up), _mm_mullo_epi16(lower, down)), 8);
        if constexpr (kTintColumns) column = Scale(column, uniformTwo);
        return column;
    };
    int64_t c = low;
    for (; c + 4 <= high + 1; c += 4) {
        const Lanes upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + c));
        const Lanes lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + c));
        Lanes upper01 = _mm_unpacklo_epi8(upper, zero), upper23 = _mm_unpackhi_epi8(upper, zero);
        Lanes lower01 = _mm_unpacklo_epi8(lower, zero), lower23 = _mm_unpackhi_epi8(lower, zero);
        if (kPremultiplied && _mm_movemask_epi8(_mm_cmpeq_epi32(
                                  _mm_and_si128(_mm_and_si128(upper, lower), opaque), opaque)) != 0xFFFF) {
            upper01 = Premultiply(upper01), upper23 = Premultiply(upper23);
            lower01 = Premultiply(lower01), lower23 = Premultiply(lower23);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + (c - low)), mix(upper01, lower01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + (c - low) + 2), mix(upper23, lower23));
    }
    for (; c <= high; ++c) {
        const uint32_t upper = above[c], lower = below[c];
        Lanes column = UnpackTwo(upper, lower);
        if (kPremultiplied && (upper & lower) < 0xFF000000u) column = Premultiply(column);
        // Upper in the low lanes, lower in the high: mixed as one pair.
        if constexpr (kSwap) column = SwapRedBlueTwo(column);
        const Lanes weighted = _mm_mullo_epi16(column, _mm_unpacklo_epi64(up, down));
        column = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        if constexpr (kTintColumns) column = Scale(column, uniform);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + (c - low)), column);
    }
}

// Two pixels of an upright span from its mixed-down columns (`columns` from texel column `low`), their
// samples at t0 and t1: the first pixel's in the low lanes, tinted by a uniform colour unless the columns
// were.
template <Tint kTint, bool kTintColumns>
[[gnu::always_inline]] inline Lanes MixTwoAcross(const uint64_t* columns, int64_t low, int64_t t0, int64_t t1,
                                                 Lanes uniformTwo) {
    const Lanes a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ((t0 >> kFracBits) - low)));
    const Lanes b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ((t1 >> kFracBits) - low)));
    const Lanes left = _mm_unpacklo_epi64(a, b), right = _mm_unpackhi_epi64(a, b);
    const Lanes rightWeights =
        PairWeights(static_cast<int>(t0 >> 8) & 0xFF, static_cast<int>(t1 >> 8) & 0xFF);
    Lanes p =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(_mm_set1_epi16(256), rightWeights)),
                                     _mm_mullo_epi16(right, rightWeights)),
                       8);
    if constexpr (!kTintColumns && kTint == Tint::Uniform) p = Scale(p, uniformTwo);
    return p;
}

// The pixels of an upright span from its mixed-down columns, two at a time.
template <RasterBlend kBlend, Tint kTint, bool kTintColumns>
void MixUprightAcross(const Span& s, const uint64_t* columns, int64_t low, Lanes uniform) {
    const Lanes uniformTwo = _mm_unpacklo_epi64(uniform, uniform);
    int64_t tx = s.tx, i = 0;
    for (; i + 2 <= s.count; i += 2, tx += 2 * s.dtx)
        ComposeTwo<kBlend>(MixTwoAcross<kTint, kTintColumns>(columns, low, tx, tx + s.dtx, uniformTwo),
                           s.out + i);
    if (i < s.count)
        Compose<kBlend>(MixTwoAcross<kTint, kTintColumns>(columns, low, tx, tx, uniformTwo), s.out + i);
}

// MixUprightAcross four pixels at a time in 256-bit registers: each half holds two pixels as the two-pixel
// loop holds them, and the same operations give the same pixels.
template <RasterBlend kBlend, Tint kTint, bool kTintColumns>
[[gnu::target("avx2")]] void MixUprightAcrossWide(const Span& s, const uint64_t* columns, int64_t low,
                                                  Lanes uniform) {
    const Lanes uniformTwo = _mm_unpacklo_epi64(uniform, uniform);
    int64_t tx = s.tx, i = 0;
    for (; i + 4 <= s.count; i += 4, tx += 4 * s.dtx) {
        const Lanes first = MixTwoAcross<kTint, kTintColumns>(columns, low, tx, tx + s.dtx, uniformTwo);
        const Lanes second =
            MixTwoAcross<kTint, kTintColumns>(columns, low, tx + 2 * s.dtx, tx + 3 * s.dtx, uniformTwo);
        ComposeFour<kBlend>(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), s.out + i);
    }
    // The upper halves of the registers cleared before the two-pixel code, which would otherwise wait on
    // them at every instruction on some processors.
    _mm256_zeroupper();
    Span rest = s;
    rest.out += i;
    rest.count -= i;
    rest.tx = tx;
    MixUprightAcross<kBlend, kTint, kTintColumns>(rest, columns, low, uniform);
}

// Eight pixels (premultiplied for the blends, straight for Copy) composed into `out` and the seven pixels
// after it, the same as Compose on each. Each register holds four pixels as four 16-bit channels in the
// order the byte unpacking of eight pixels leaves them: `early` the pixels 0, 1, 4 and 5, `late` the
// pixels 2, 3, 6 and 7, so that packing the two puts all eight back in order.
template <RasterBlend kBlend>
[[gnu::target("avx2"), gnu::always_inline]] inline void ComposeEight(__m256i early, __m256i late,
                                                                     uint32_t* out) {
    auto* const at = reinterpret_cast<__m256i*>(out);
    if constexpr (kBlend == RasterBlend::Copy) {
        _mm256_storeu_si256(at, _mm256_packus_epi16(early, late));
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i before = _mm256_loadu_si256(at);
        const __m256i beforeEarly = _mm256_unpacklo_epi8(before, zero),
                      beforeLate = _mm256_unpackhi_epi8(before, zero);
        if constexpr (kBlend == RasterBlend::Over) {
            const __m256i opaque = _mm256_set1_epi16(255);
            const __m256i alphasEarly = AlphasFour(early), alphasLate = AlphasFour(late);
            // Eight opaque pixels come out as themselves.
            if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi16(alphasEarly, opaque),
                                                      _mm256_cmpeq_epi16(alphasLate, opaque))) == -1) {
                _mm256_storeu_si256(at, _mm256_packus_epi16(early, late));
                return;
            }
            _mm256_storeu_si256(at, _mm256_packus_epi16(OverFour(early, alphasEarly, beforeEarly),
                                                        OverFour(late, alphasLate, beforeLate)));
        } else {
            _mm256_storeu_si256(at,
                                _mm256_packus_epi16(AddFour(early, beforeEarly), AddFour(late, beforeLate)));
        }
    }
}

// How far apart two samples seven pixels apart may lie for MixUprightMagnifiedWide (16.16): three texels
// at most, so that the eight pixels between them sample at most four neighbouring columns.
constexpr int64_t kMostEightPixelReach = int64_t{3} << kFracBits;

// Four of the eight pixels MixUprightMagnifiedWide makes at a time: `scaled` and `difference` the four
// columns times 256 and their differences to the next, `doubled` each pixel's column among them doubled,
// `at` the samples; `places` and `fractions` pick the four pixels' columns and fractions.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MixFourMagnified(
    __m256i scaled, __m256i difference, __m256i doubled, __m256i at, __m256i places, __m256i fractions) {
    // The second 32-bit half of a column's four channels.
    const __m256i secondHalves = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
    const __m256i pick = _mm256_add_epi32(_mm256_shuffle_epi8(doubled, places), secondHalves);
    const __m256i product =
        _mm256_mullo_epi16(_mm256_permutevar8x32_epi32(difference, pick), _mm256_shuffle_epi8(at, fractions));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_permutevar8x32_epi32(scaled, pick), product), 8);
}

// The pixels of an upright span from its mixed-down columns (`columns` from texel column `low`) when it is
// magnified far enough that any eight pixels in a row sample at most four neighbouring columns (a glow
// stretched over the window), eight at a time in 256-bit registers. Between two columns L and R a pixel
// whose sample lies f / 256 of the way is (L × (256 − f) + R × f) / 256, which is (256 × L + (R − L) × f) /
// 256: each eight pixels load the four columns they may take and their differences to the next column
// once, every pixel picks its own column's pair from them and mixes with one multiplication. The products
// wrap in 16 bits, but the sum they make lies in [0, 255 × 256], so it comes out exact and the pixels are
// the ones MixTwoAcross makes, bit for bit. Eight pixels whose columns hold nothing leave the target as it
// was under the blends (nothing added, nothing mixed over), so they are not read. The columns hold any
// tint already.
template <RasterBlend kBlend>
[[gnu::target("avx2")]] void MixUprightMagnifiedWide(const Span& s, const uint64_t* columns, int64_t low) {
    // Inside the picture a sample is under 2^30 (16384 texels in 16.16): each pixel's fits a 32-bit lane.
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s.tx)),
                                  _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                     _mm256_set1_epi32(static_cast<int>(s.dtx))));
    const __m256i step = _mm256_set1_epi32(static_cast<int>(8 * s.dtx));
    // Byte shuffles within each 128-bit half: the fraction of a sample (its second byte) in the four
    // lanes of its pixel, and a pixel's column index in both 32-bit halves of its place; the early pixels
    // from the first two samples of each half, the late ones from the other two.
    const __m256i earlyFractions =
        _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1,  //
                         1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i lateFractions =
        _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1,  //
                         9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
    const __m256i earlyPlaces = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4,  //
                                                 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4);
    const __m256i latePlaces = _mm256_setr_epi8(8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12,  //
                                                8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12);
    // Under Add a pixel's alpha adds nothing; over, it mixes.
    const __m256i counted =
        kBlend == RasterBlend::Add ? _mm256_set1_epi64x(0x0000FFFFFFFFFFFF) : _mm256_set1_epi32(-1);
    int64_t tx = s.tx, i = 0;
    for (; i + 8 <= s.count; i += 8, tx += 8 * s.dtx, at = _mm256_add_epi32(at, step)) {
        const int64_t first = std::min(tx, tx + 7 * s.dtx) >> kFracBits;
        const auto* const from = columns + (first - low);
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1));
        if constexpr (kBlend != RasterBlend::Copy)
            if (_mm256_testz_si256(_mm256_or_si256(left, right), counted)) continue;
        const __m256i scaled = _mm256_slli_epi16(left, 8), difference = _mm256_sub_epi16(right, left);
        // Each pixel's column among the four, doubled: where its first 32-bit half lies in them (only the
        // low three bits of each byte count in the cross-lane pick).
        const __m256i column =
            _mm256_sub_epi32(_mm256_srai_epi32(at, kFracBits), _mm256_set1_epi32(static_cast<int>(first)));
        const __m256i doubled = _mm256_add_epi32(column, column);
        ComposeEight<kBlend>(MixFourMagnified(scaled, difference, doubled, at, earlyPlaces, earlyFractions),
                             MixFourMagnified(scaled, difference, doubled, at, latePlaces, lateFractions),
                             s.out + i);
    }
    Span rest = s;
    rest.out += i;
    rest.count -= i;
    rest.tx = tx;
    // The last pixels four and two at a time; the columns hold the tint already.
    MixUprightAcrossWide<kBlend, Tint::None, true>(rest, columns, low, _mm_setzero_si128());
}

// A span of an upright picture sampled bilinearly with all its texels inside the picture: its samples
// stay on one row within the texels, so each texel column it reaches is read, premultiplied and mixed
// down once (tinted too where the magnified walk tints before mixing across), and then every pixel only
// mixes the two columns about its sample, with no test per pixel. The pixels come out as the per-pixel
// loop makes them, bit for bit. False, drawing nothing, when the span reaches more columns than twice its
// pixels (a picture shrunk far, whose columns are better read where sampled).
template <RasterBlend kBlend, Tint kTint, bool kSwap, bool kTintColumns>
bool DrawUpright(const Span& s, const Texels& texels, Lanes uniform) {
    constexpr bool premultiplied = kBlend != RasterBlend::Copy;
    if (s.count < 1) return true;
    const int64_t firstColumn = s.tx >> kFracBits, lastColumn = (s.tx + s.dtx * (s.count - 1)) >> kFracBits;
    const int64_t low = std::min(firstColumn, lastColumn), high = std::max(firstColumn, lastColumn) + 1;
    const int64_t columnCount = high - low + 1;
    if (columnCount > 2 * s.count + 4) return false;
    // Each column as four 16-bit channels, in room kept by each drawing thread (one more, so that the
    // four-column loop may store past the last).
    thread_local std::vector<uint64_t> room;
    if (room.size() < static_cast<size_t>(columnCount + 4)) room.resize(static_cast<size_t>(columnCount + 4));
    uint64_t* const columns = room.data();
    const int64_t y = s.ty >> kFracBits;
    const int fy = static_cast<int>(s.ty >> 8) & 0xFF;
    const auto* above = reinterpret_cast<const uint32_t*>(texels.pixels + y * texels.pitch);
    const auto* below = reinterpret_cast<const uint32_t*>(texels.pixels + (y + 1) * texels.pitch);
    MixColumnsDown<premultiplied, kSwap, kTintColumns && kTint == Tint::Uniform>(above, below, low, high, fy,
                                                                                 uniform, columns);
    // Tinted before mixing across (or not tinted), a span magnified far enough takes eight pixels at a time.
    constexpr bool tinted = kTint != Tint::None && !kTintColumns;
    if (!tinted && HasWideRegisters() && 7 * std::abs(s.dtx) <= kMostEightPixelReach)
        MixUprightMagnifiedWide<kBlend>(s, columns, low);
    else if (HasWideRegisters())
        MixUprightAcrossWide<kBlend, kTint, kTintColumns>(s, columns, low, uniform);
    else
        MixUprightAcross<kBlend, kTint, kTintColumns>(s, columns, low, uniform);
    return true;
}

// Two pixels' samples of a prepared picture (the first pixel's at (tx0, ty0), in the low lanes), its four
// texels inside the picture: each pixel's texels read as two pairs of neighbours, mixed down and across
// as MixRows and MixColumns mix them, tinted between.
template <Tint kTint>
[[gnu::always_inline]] inline Lanes SampleTwoReady(const Texels& texels, int64_t tx0, int64_t ty0,
                                                   int64_t tx1, int64_t ty1, Lanes uniformTwo) {
    const Lanes full = _mm_set1_epi16(256), zero = _mm_setzero_si128();
    const uint8_t* const cell0 = texels.pixels + (ty0 >> kFracBits) * texels.pitch + (tx0 >> kFracBits) * 4;
    const uint8_t* const cell1 = texels.pixels + (ty1 >> kFracBits) * texels.pitch + (tx1 >> kFracBits) * 4;
    // Each load: a texel and its right neighbour.
    const Lanes above = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell0)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell1)));
    const Lanes below =
        _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell0 + texels.pitch)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell1 + texels.pitch)));
    const Lanes down = PairWeights(static_cast<int>(ty0 >> 8) & 0xFF, static_cast<int>(ty1 >> 8) & 0xFF);
    const Lanes up = _mm_sub_epi16(full, down);
    Lanes left = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(above, zero), up),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), down)),
                                8);
    Lanes right = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(above, zero), up),
                                               _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), down)),
                                 8);
    if constexpr (kTint == Tint::Uniform) {
        left = Scale(left, uniformTwo);
        right = Scale(right, uniformTwo);
    }
    const Lanes across = PairWeights(static_cast<int>(tx0 >> 8) & 0xFF, static_cast<int>(tx1 >> 8) & 0xFF);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full, across)), _mm_mullo_epi16(right, across)), 8);
}

// A span of a turned picture magnified from prepared texels (PreparedTexels: premultiplied, in the
// target's byte order), all its samples' texels inside the picture, composed by a blend: two pixels at a
// time with no test per pixel. A cell of transparent texels mixes to nothing, which leaves the target as
// it was, as the per-pixel loop leaves it; the pixels come out as that loop makes them, bit for bit.
template <RasterBlend kBlend, Tint kTint>
void DrawTurnedReady(const Span& s, const Texels& texels, Lanes uniform) {
    static_assert(kBlend != RasterBlend::Copy && kTint != Tint::Interpolated);
    const Lanes uniformTwo = _mm_unpacklo_epi64(uniform, uniform);
    int64_t tx = s.tx, ty = s.ty, i = 0;
    for (; i + 2 <= s.count; i += 2, tx += 2 * s.dtx, ty += 2 * s.dty)
        ComposeTwo<kBlend>(SampleTwoReady<kTint>(texels, tx, ty, tx + s.dtx, ty + s.dty, uniformTwo),
                           s.out + i);
    if (i < s.count) Compose<kBlend>(SampleTwoReady<kTint>(texels, tx, ty, tx, ty, uniformTwo), s.out + i);
}

// The texel pair at a prepared picture's cell (`x`, `y`, 16.16) and the pair below it, as the low and high
// 64 bits of two registers.
[[gnu::always_inline]] inline void CellPairs(const Texels& texels, int64_t x, int64_t y, Lanes& upper,
                                             Lanes& lower) {
    const uint8_t* const cell = texels.pixels + (y >> kFracBits) * texels.pitch + (x >> kFracBits) * 4;
    upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell));
    lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell + texels.pitch));
}

// Four samples' coordinates stepping from `t` by `dt` (16.16), one in each 64-bit lane (the first pixel's
// lowest), and their step to the next four.
struct FourCoordinates {
    __m256i at, step;
};

[[gnu::target("avx2"), gnu::always_inline]] inline FourCoordinates StartFour(int64_t t, int64_t dt) {
    return {_mm256_set_epi64x(t + 3 * dt, t + 2 * dt, t + dt, t), _mm256_set1_epi64x(4 * dt)};
}

// The fractions of four coordinates (their bits 8 to 15, the second byte of each lane), each in the four
// 16-bit lanes of its pixel: the weights PairWeights makes of two pixels' fractions, for the first two
// pixels in the low 128 bits and the other two in the high.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i FourWeights(__m256i at) {
    const __m256i fraction = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 9, -1, 9, -1, 9, -1, 9, -1,  //
                                              1, -1, 1, -1, 1, -1, 1, -1, 9, -1, 9, -1, 9, -1, 9, -1);
    return _mm256_shuffle_epi8(at, fraction);
}

// Four pixels' bilinear samples in a 256-bit register, each 128-bit half two pixels; `across` and `down`
// are the four pixels' weights (FourWeights). kPrepared: the texels are premultiplied and in the target's
// byte order (PreparedTexels), and the pixels are made as SampleTwoReady makes them, with the same
// operations (so the same pixels), a uniform colour tinting the rows' mix. Otherwise every texel is
// premultiplied here (an opaque one is as it was, so sixteen opaque ones skip it) and the pixels are made
// as DrawSpan's per-pixel loop makes them: mixed down, then across, then reordered and tinted. False, with
// `four` unset, when all sixteen texels are transparent: premultiplied, they are nothing but zeros, which
// mix to nothing and leave the target as it was under either blend.
template <Tint kTint, bool kPrepared, bool kSwap>
[[gnu::target("avx2"), gnu::always_inline]] inline bool SampleFour(const Texels& texels, int64_t tx,
                                                                   int64_t ty, int64_t dtx, int64_t dty,
                                                                   __m256i across, __m256i down,
                                                                   __m256i uniformFour, __m256i& four) {
    static_assert(!(kPrepared && kSwap), "prepared texels are in the target's byte order");
    Lanes a0, b0, a1, b1, a2, b2, a3, b3;
    CellPairs(texels, tx, ty, a0, b0);
    CellPairs(texels, tx + dtx, ty + dty, a1, b1);
    CellPairs(texels, tx + 2 * dtx, ty + 2 * dty, a2, b2);
    CellPairs(texels, tx + 3 * dtx, ty + 3 * dty, a3, b3);
    const __m256i above = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(a0, a1)),
                                                  _mm_unpacklo_epi32(a2, a3), 1);
    const __m256i below = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(b0, b1)),
                                                  _mm_unpacklo_epi32(b2, b3), 1);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm256_testz_si256(_mm256_or_si256(above, below), alphaMask)) return false;
    const __m256i full = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    // Each pixel's left texels in `leftAbove` and `leftBelow`, its right ones in the other two.
    __m256i leftAbove = _mm256_unpacklo_epi8(above, zero), rightAbove = _mm256_unpackhi_epi8(above, zero);
    __m256i leftBelow = _mm256_unpacklo_epi8(below, zero), rightBelow = _mm256_unpackhi_epi8(below, zero);
    if constexpr (!kPrepared) {
        const __m256i opaque = _mm256_and_si256(_mm256_and_si256(above, below), alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(opaque, alphaMask)) != -1) {
            leftAbove = PremultiplyFour(leftAbove), rightAbove = PremultiplyFour(rightAbove);
            leftBelow = PremultiplyFour(leftBelow), rightBelow = PremultiplyFour(rightBelow);
        }
    }
    const __m256i up = _mm256_sub_epi16(full, down);
    __m256i left = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(leftAbove, up), _mm256_mullo_epi16(leftBelow, down)), 8);
    __m256i right = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(rightAbove, up), _mm256_mullo_epi16(rightBelow, down)), 8);
    if constexpr (kPrepared && kTint == Tint::Uniform) {
        left = _mm256_srli_epi16(_mm256_mullo_epi16(left, uniformFour), 8);
        right = _mm256_srli_epi16(_mm256_mullo_epi16(right, uniformFour), 8);
    }
    four = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(left, _mm256_sub_epi16(full, across)),
                                              _mm256_mullo_epi16(right, across)),
                             8);
    if constexpr (kSwap) four = SwapRedBlueFour(four);
    if constexpr (!kPrepared && kTint == Tint::Uniform)
        four = _mm256_srli_epi16(_mm256_mullo_epi16(four, uniformFour), 8);
    return true;
}

// A span whose samples' texels all lie in the picture, bilinear, composed by a blend, four pixels at a
// time in the 256-bit registers of processors that have them (SampleFour: from prepared texels as
// DrawTurnedReady makes its pixels, else as DrawSpan's per-pixel loop makes them); four pixels whose
// texels are all transparent are left as they are. The samples' fractions step in vector registers beside
// the scalar coordinates that address the texels. Returns how many pixels it drew: a multiple of four,
// the rest left to the narrower loops.
template <RasterBlend kBlend, Tint kTint, bool kPrepared, bool kSwap>
[[gnu::target("avx2")]] int64_t DrawFourWide(const Span& s, const Texels& texels, Lanes uniform) {
    static_assert(kBlend != RasterBlend::Copy && kTint != Tint::Interpolated);
    const __m256i uniformFour = _mm256_broadcastq_epi64(uniform);
    FourCoordinates xs = StartFour(s.tx, s.dtx), ys = StartFour(s.ty, s.dty);
    int64_t tx = s.tx, ty = s.ty, i = 0;
    for (; i + 4 <= s.count; i += 4, tx += 4 * s.dtx, ty += 4 * s.dty) {
        __m256i four;
        if (SampleFour<kTint, kPrepared, kSwap>(texels, tx, ty, s.dtx, s.dty, FourWeights(xs.at),
                                                FourWeights(ys.at), uniformFour, four))
            ComposeFour<kBlend>(four, s.out + i);
        xs.at = _mm256_add_epi64(xs.at, xs.step);
        ys.at = _mm256_add_epi64(ys.at, ys.step);
    }
    // The upper halves of the registers cleared before the narrower code, which would otherwise wait on
    // them at every instruction on some processors.
    _mm256_zeroupper();
    return i;
}

// The pixels [begin, end) of a span.
Span Part(const Span& span, int64_t begin, int64_t end) {
    Span part = span;
    part.out += begin;
    part.count = end - begin;
    part.tx += span.dtx * begin;
    part.ty += span.dty * begin;
    for (int k = 0; k < 4; ++k) part.c[k] += span.dc[k] * begin;
    return part;
}

// The per-pixel work, chosen once per triangle so the loop carries no decisions.
// kInside: every sample's four texels lie in the picture, so no coordinate needs clamping.
// Walk::Magnified: the span samples each texel cell for two pixels or more in a row (a glow stretched
// over the screen); bilinear sampling then keeps the cell it read last, and the following pixels in it
// load, unpack and premultiply nothing; while the row within the cell stays too (an upright picture), the
// vertical mix is kept as well, already tinted by a uniform colour.
// Walk::Unit (inside only): each pixel shares its left texel column with the pixel before, so only the
// new column on the right is read, premultiplied and mixed down.
// kReady (Walk::Magnified, the blends): the texels are premultiplied and in the target's byte order
// already, so the cells read are only unpacked.
template <bool kTextured, RasterFilter kFilter, RasterBlend kBlend, Tint kTint, bool kSwap, bool kInside,
          Walk kWalk, bool kReady = false>
void DrawSpan(Span s, const Texels& texels, Lanes uniform) {
    if constexpr (kTextured && kFilter == RasterFilter::Bilinear && kInside && kTint != Tint::Interpolated &&
                  kWalk == Walk::Magnified && kReady) {
        if (HasWideRegisters())
            s = Part(s, DrawFourWide<kBlend, kTint, true, false>(s, texels, uniform), s.count);
        DrawTurnedReady<kBlend, kTint>(s, texels, uniform);
        return;
    }
    if constexpr (kTextured && kFilter == RasterFilter::Bilinear && kInside && kTint != Tint::Interpolated &&
                  kWalk != Walk::Unit && !kReady) {
        constexpr bool magnified = kWalk == Walk::Magnified;
        if (s.dty == 0 && DrawUpright<kBlend, kTint, kSwap, magnified>(s, texels, uniform)) return;
        // Turned, or shrunk far: a blend takes four pixels at a time, the last few pixel by pixel below.
        if constexpr (kWalk == Walk::Any && kBlend != RasterBlend::Copy)
            if (HasWideRegisters())
                s = Part(s, DrawFourWide<kBlend, kTint, false, kSwap>(s, texels, uniform), s.count);
    }
    // Copy composes straight colours; the blends compose premultiplied ones.
    constexpr bool premultiplied = kBlend != RasterBlend::Copy;
    [[maybe_unused]] const Lanes uniformTwo = _mm_unpacklo_epi64(uniform, uniform);
    [[maybe_unused]] int64_t cellX = INT64_MIN, cellY = INT64_MIN;
    [[maybe_unused]] int cellFy = -1;
    [[maybe_unused]] bool cellEmpty = true;
    [[maybe_unused]] Lanes top = _mm_setzero_si128(), bottom = _mm_setzero_si128(),
                           vertical = _mm_setzero_si128();
    // Walk::Unit: the two texel rows, the column the next pixel reads, the weights of the rows and of the
    // columns (fixed for the span), and the left column of the next pixel, mixed down, with its texels.
    [[maybe_unused]] const uint32_t* unitAbove = nullptr;
    [[maybe_unused]] const uint32_t* unitBelow = nullptr;
    [[maybe_unused]] int64_t unitColumn = 0;
    [[maybe_unused]] Lanes rowWeights = _mm_setzero_si128(), columnWeights = _mm_setzero_si128();
    [[maybe_unused]] Lanes leftColumn = _mm_setzero_si128();
    [[maybe_unused]] uint32_t leftTexels = 0;
    [[maybe_unused]] const auto mixColumn = [&](uint32_t upper, uint32_t lower) {
        Lanes column = UnpackTwo(upper, lower);
        if (premultiplied && (upper & lower) < 0xFF000000u) column = Premultiply(column);
        const Lanes weighted = _mm_mullo_epi16(column, rowWeights);
        return _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    };
    if constexpr (kTextured && kFilter == RasterFilter::Bilinear && kWalk == Walk::Unit && kInside) {
        const int64_t y = s.ty >> kFracBits;
        const int fx = static_cast<int>(s.tx >> 8) & 0xFF, fy = static_cast<int>(s.ty >> 8) & 0xFF;
        unitAbove = reinterpret_cast<const uint32_t*>(texels.pixels + y * texels.pitch);
        unitBelow = reinterpret_cast<const uint32_t*>(texels.pixels + (y + 1) * texels.pitch);
        unitColumn = s.tx >> kFracBits;
        rowWeights = PairWeights(256 - fy, fy);
        columnWeights = PairWeights(256 - fx, fx);
        if (s.count > 0) {
            leftTexels = unitAbove[unitColumn] | unitBelow[unitColumn];
            leftColumn = mixColumn(unitAbove[unitColumn], unitBelow[unitColumn]);
        }
        ++unitColumn;
    }
    for (int64_t i = 0; i < s.count; ++i) {
        // The colour at this pixel (before the picture may skip it).
        uint32_t color[4] = {};
        if constexpr (kTint == Tint::Interpolated) {
            for (int k = 0; k < 4; ++k) {
                color[k] = ChannelAt(s.c[k]);
                s.c[k] += s.dc[k];
            }
        }
        Lanes p;
        if constexpr (kTextured) {
            if constexpr (kFilter == RasterFilter::Nearest) {
                const uint32_t texel = texels.Row((s.ty + kFracHalf) >>
                                                  kFracBits)[texels.Column((s.tx + kFracHalf) >> kFracBits)];
                s.tx += s.dtx;
                s.ty += s.dty;
                if (premultiplied && texel < 0x01000000u) continue;  // transparent: nothing changes
                p = Unpack(texel);
                if constexpr (premultiplied) p = Premultiply(p);
                if constexpr (kSwap) p = SwapRedBlue(p);
                if constexpr (kTint == Tint::Uniform) p = Scale(p, uniform);
            } else if constexpr (kWalk == Walk::Unit && kInside) {
                const uint32_t upper = unitAbove[unitColumn], lower = unitBelow[unitColumn];
                ++unitColumn;
                const uint32_t texelsHere = leftTexels | upper | lower;
                leftTexels = upper | lower;
                const Lanes rightColumn = mixColumn(upper, lower);
                const Lanes pair = _mm_unpacklo_epi64(leftColumn, rightColumn);
                leftColumn = rightColumn;
                if (premultiplied && texelsHere < 0x01000000u) continue;  // all four transparent
                const Lanes weighted = _mm_mullo_epi16(pair, columnWeights);
                p = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
                if constexpr (kSwap) p = SwapRedBlue(p);
                if constexpr (kTint == Tint::Uniform) p = Scale(p, uniform);
            } else if constexpr (kWalk == Walk::Magnified) {
                const int64_t x = s.tx >> kFracBits, y = s.ty >> kFracBits;
                const int fx = static_cast<int>(s.tx >> 8) & 0xFF, fy = static_cast<int>(s.ty >> 8) & 0xFF;
                s.tx += s.dtx;
                s.ty += s.dty;
                if (x != cellX || y != cellY) {
                    cellX = x;
                    cellY = y;
                    cellFy = -1;
                    cellEmpty = !ReadCell<premultiplied, kSwap, kInside, kReady>(texels, x, y, top, bottom);
                }
                if (cellEmpty) continue;
                if (fy != cellFy) {
                    cellFy = fy;
                    vertical = MixRows(top, bottom, fy);
                    if constexpr (kTint == Tint::Uniform) vertical = Scale(vertical, uniformTwo);
                }
                p = MixColumns(vertical, fx);
            } else {
                const int64_t x = s.tx >> kFracBits, y = s.ty >> kFracBits;
                const int fx = static_cast<int>(s.tx >> 8) & 0xFF, fy = static_cast<int>(s.ty >> 8) & 0xFF;
                s.tx += s.dtx;
                s.ty += s.dty;
                Lanes upper, lower;
                if (!ReadCell<premultiplied, false, kInside>(texels, x, y, upper, lower)) continue;
                p = MixColumns(MixRows(upper, lower, fy), fx);
                if constexpr (kSwap) p = SwapRedBlue(p);
                if constexpr (kTint == Tint::Uniform) p = Scale(p, uniform);
            }
            if constexpr (kTint == Tint::Interpolated) p = Scale(p, TintFactors(color, premultiplied));
        } else {
            p = kTint == Tint::Interpolated ? ColorLanes(color, premultiplied) : uniform;
        }
        Compose<kBlend>(p, s.out + i);
    }
}

using SpanFunction = void (*)(Span, const Texels&, Lanes);

template <bool kTextured, RasterFilter kFilter, RasterBlend kBlend, Tint kTint, bool kSwap>
SpanFunction PickInside(bool inside, Walk walk, bool ready) {
    // Only bilinear sampling clamps on every pixel and keeps texels; the other kinds have one loop.
    if constexpr (kTextured && kFilter == RasterFilter::Bilinear && kBlend != RasterBlend::Copy) {
        // Prepared texels are in the target's byte order.
        if (ready && walk == Walk::Magnified)
            return inside ? &DrawSpan<kTextured, kFilter, kBlend, kTint, false, true, Walk::Magnified, true>
                          : &DrawSpan<kTextured, kFilter, kBlend, kTint, false, false, Walk::Magnified, true>;
    }
    if constexpr (kTextured && kFilter == RasterFilter::Bilinear) {
        if (inside) {
            switch (walk) {
                case Walk::Unit:
                    return &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, true, Walk::Unit>;
                case Walk::Magnified:
                    return &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, true, Walk::Magnified>;
                default:
                    return &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, true, Walk::Any>;
            }
        }
        return walk == Walk::Magnified
                   ? &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, false, Walk::Magnified>
                   : &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, false, Walk::Any>;
    }
    return &DrawSpan<kTextured, kFilter, kBlend, kTint, kSwap, false, Walk::Any>;
}

template <bool kTextured, RasterFilter kFilter, RasterBlend kBlend, Tint kTint>
SpanFunction PickSwap(bool swap, bool inside, Walk walk, bool ready) {
    return swap ? PickInside<kTextured, kFilter, kBlend, kTint, true>(inside, walk, ready)
                : PickInside<kTextured, kFilter, kBlend, kTint, false>(inside, walk, ready);
}

template <bool kTextured, RasterFilter kFilter, RasterBlend kBlend>
SpanFunction PickTint(Tint tint, bool swap, bool inside, Walk walk, bool ready) {
    switch (tint) {
        case Tint::None:
            return PickSwap<kTextured, kFilter, kBlend, Tint::None>(swap, inside, walk, ready);
        case Tint::Uniform:
            return PickSwap<kTextured, kFilter, kBlend, Tint::Uniform>(swap, inside, walk, ready);
        default:
            return PickSwap<kTextured, kFilter, kBlend, Tint::Interpolated>(swap, inside, walk, ready);
    }
}

template <bool kTextured, RasterFilter kFilter>
SpanFunction PickBlend(RasterBlend blend, Tint tint, bool swap, bool inside, Walk walk, bool ready) {
    switch (blend) {
        case RasterBlend::Copy:
            return PickTint<kTextured, kFilter, RasterBlend::Copy>(tint, swap, inside, walk, ready);
        case RasterBlend::Over:
            return PickTint<kTextured, kFilter, RasterBlend::Over>(tint, swap, inside, walk, ready);
        default:
            return PickTint<kTextured, kFilter, RasterBlend::Add>(tint, swap, inside, walk, ready);
    }
}

// `inside`: the span's samples all have their texels in the picture; `walk`: how they move (see
// DrawSpan); `ready`: the texels are prepared (PreparedTexels).
SpanFunction PickSpan(bool textured, RasterFilter filter, RasterBlend blend, Tint tint, bool swap,
                      bool inside, Walk walk, bool ready) {
    if (!textured)
        return PickBlend<false, RasterFilter::Nearest>(blend, tint == Tint::None ? Tint::Uniform : tint,
                                                       false, false, Walk::Any, false);
    return filter == RasterFilter::Nearest
               ? PickBlend<true, RasterFilter::Nearest>(blend, tint, swap, false, Walk::Any, false)
               : PickBlend<true, RasterFilter::Bilinear>(blend, tint, swap, inside, walk, ready);
}

// The colour channels of a vertex in the target's byte order (alpha last).
void TargetChannels(RasterColor v, bool redLow, uint32_t (&c)[4]) {
    c[0] = redLow ? v.r : v.b;
    c[1] = v.g;
    c[2] = redLow ? v.b : v.r;
    c[3] = v.a;
}

bool Finite(const RasterVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

int64_t ToFixed(float value) {
    return static_cast<int64_t>(
        std::llround(std::clamp<double>(value, -kMaxCoordinate, kMaxCoordinate) * kSub));
}

int64_t ToStep(double value) {
    return static_cast<int64_t>(std::clamp(value * kFracOne, -kMaxFixed, kMaxFixed));
}

// Spans shorter than this are drawn whole, clamping, when they reach a picture's border.
constexpr int64_t kShortestSplitSpan = 24;

// The run [first, end) of a span's pixels whose bilinear samples have all four texels in the picture
// (whole texel coordinate from 0 to the last but one, each way); first >= end when there is none. The
// samples move in a straight line, so the pixels that qualify are one run; its ends are estimated, then
// moved until they are exact.
std::pair<int64_t, int64_t> InsideRun(const Span& span, const Texels& texels) {
    const auto within = [](int64_t fixed, int64_t last) {
        const int64_t whole = fixed >> kFracBits;
        return whole >= 0 && whole < last;
    };
    const auto inside = [&](int64_t i) {
        return within(span.tx + span.dtx * i, texels.lastX) && within(span.ty + span.dty * i, texels.lastY);
    };
    // Most spans lie wholly inside or are too short for a split to pay.
    if (inside(0) && inside(span.count - 1)) return {0, span.count};
    if (span.count < kShortestSplitSpan) return {0, 0};
    int64_t first = 0, end = span.count;
    for (const auto& [start, step, last] :
         {std::tuple{span.tx, span.dtx, texels.lastX}, std::tuple{span.ty, span.dty, texels.lastY}}) {
        if (step == 0) {
            if (!within(start, last)) return {0, 0};
            continue;
        }
        // start + step · i in [0, last · one): solved for i in floating point.
        const double low = (0.0 - static_cast<double>(start)) / static_cast<double>(step);
        const double high =
            (static_cast<double>(last) * kFracOne - static_cast<double>(start)) / static_cast<double>(step);
        const double from = std::min(low, high), to = std::max(low, high);
        first = std::max<int64_t>(first, static_cast<int64_t>(std::clamp(std::floor(from), -1.0, 1e15)));
        end = std::min<int64_t>(end, static_cast<int64_t>(std::clamp(std::ceil(to), -1.0, 1e15)) + 1);
    }
    first = std::max<int64_t>(first, 0);
    end = std::min(end, span.count);
    while (first < end && !inside(first)) ++first;
    while (end > first && !inside(end - 1)) --end;
    return {first, end};
}

// A picture premultiplied and put in the target's byte order once, in room kept by each drawing thread,
// for the triangles of one call that sample it turned and magnified (the menus' turning shadow): their
// samples change cells at nearly every pixel, and each cell read would otherwise premultiply and reorder
// its four texels again. Premultiplying a texel on its own gives what premultiplying it within its cell
// gives, so the pixels are the same.
// The largest picture prepared, so that the room a thread keeps stays small (4 MiB, and twice that for
// a picture kept with the texels it was made from).
constexpr double kMaxPreparedTexels = 1 << 20;

// Premultiplies `width` texels from `in` (red and blue exchanged when `swap`) into `out`.
void PrepareRow(const uint32_t* in, uint32_t* out, int64_t width, bool swap) {
    for (int64_t x = 0; x < width; ++x) {
        const uint32_t texel = in[x];
        if (texel >= 0xFF000000u && !swap) {
            out[x] = texel;
            continue;
        }
        Lanes p = Unpack(texel);
        if (texel < 0xFF000000u) p = Premultiply(p);
        if (swap) p = SwapRedBlue(p);
        out[x] = Pack(p);
    }
}

class PreparedTexels {
public:
    PreparedTexels(bool swap, RasterPreparedPictures* kept) : swap_(swap), kept_(kept) {}

    const Texels& Of(const Texels& source) {
        if (made_) return prepared_;
        made_ = true;
        const int64_t width = source.lastX + 1, height = source.lastY + 1;
        const uint32_t* texels = nullptr;
        if (kept_) {
            picture_ = kept_->Prepared(source.pixels, source.pitch, static_cast<int>(width),
                                       static_cast<int>(height), swap_);
            texels = picture_->prepared.data();
        } else {
            thread_local std::vector<uint32_t> room;
            room.resize(static_cast<size_t>(width * height));
            for (int64_t y = 0; y < height; ++y)
                PrepareRow(reinterpret_cast<const uint32_t*>(source.pixels + y * source.pitch),
                           room.data() + y * width, width, swap_);
            texels = room.data();
        }
        prepared_ = {reinterpret_cast<const uint8_t*>(texels), width * 4, source.lastX, source.lastY};
        return prepared_;
    }

private:
    bool swap_;
    RasterPreparedPictures* kept_;
    bool made_ = false;
    std::shared_ptr<const RasterPreparedPictures::Picture> picture_;  // held while drawn from
    Texels prepared_{};
};

struct Edge {
    int64_t a, b, c;    // a·x + b·y + c > 0 inside (positions in 1/256 pixel)
    int64_t threshold;  // 0 where a centre on the edge counts as inside, else 1
};

void DrawTriangle(const RasterPixels& target, const Texels* texels, const RasterVertex* tri,
                  RasterBlend blend, RasterFilter filter, const RasterClip& clip, bool swap,
                  PreparedTexels& prepared) {
    const RasterVertex* v[3] = {&tri[0], &tri[1], &tri[2]};
    if (!Finite(*v[0]) || !Finite(*v[1]) || !Finite(*v[2])) return;
    int64_t x[3], y[3];
    for (int k = 0; k < 3; ++k) x[k] = ToFixed(v[k]->x), y[k] = ToFixed(v[k]->y);
    int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }
    Edge edges[3];
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        Edge& e = edges[k];
        e.a = -(y[j] - y[k]);
        e.b = x[j] - x[k];
        e.c = -e.a * x[k] - e.b * y[k];
        // Top and left edges own the centres on them: of two triangles sharing an edge, exactly one does.
        e.threshold = (e.a > 0 || (e.a == 0 && e.b > 0)) ? 0 : 1;
    }
    const int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    const int top = static_cast<int>(std::max<int64_t>(clip.top, FloorDiv(minY, kSub)));
    const int bottom = static_cast<int>(std::min<int64_t>(clip.bottom, FloorDiv(maxY, kSub) + 1));
    if (top >= bottom) return;

    // Planes of the attributes over the pixel grid, from the vertices as given.
    const double x0 = v[0]->x, y0 = v[0]->y;
    const double ex1 = v[1]->x - x0, ey1 = v[1]->y - y0, ex2 = v[2]->x - x0, ey2 = v[2]->y - y0;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (!(std::abs(det) > 1e-12)) return;
    const auto plane = [&](double f0, double f1, double f2, double& dx, double& dy) {
        dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
        dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
    };
    double tu0 = 0, tdux = 0, tduy = 0, tv0 = 0, tdvx = 0, tdvy = 0;
    if (texels) {
        const double w = static_cast<double>(texels->lastX + 1), h = static_cast<double>(texels->lastY + 1);
        tu0 = v[0]->u * w - 0.5;
        tv0 = v[0]->v * h - 0.5;
        plane(tu0, v[1]->u * w - 0.5, v[2]->u * w - 0.5, tdux, tduy);
        plane(tv0, v[1]->v * h - 0.5, v[2]->v * h - 0.5, tdvx, tdvy);
    }
    uint32_t channels[3][4];
    for (int k = 0; k < 3; ++k)
        TargetChannels({v[k]->r, v[k]->g, v[k]->b, v[k]->a}, target.redLow, channels[k]);
    bool sameColor = true;
    for (int c = 0; c < 4; ++c)
        sameColor = sameColor && channels[0][c] == channels[1][c] && channels[0][c] == channels[2][c];
    const bool premultiplied = blend != RasterBlend::Copy;
    Tint tint = Tint::Interpolated;
    // Textured: the factors the picture is multiplied by; untextured: the colour drawn.
    Lanes uniform = _mm_setzero_si128();
    double cdx[4] = {}, cdy[4] = {};
    if (sameColor) {
        const uint32_t(&c)[4] = channels[0];
        const bool white = c[0] == 255 && c[1] == 255 && c[2] == 255 && c[3] == 255;
        tint = white ? Tint::None : Tint::Uniform;
        uniform = texels ? TintFactors(c, premultiplied) : ColorLanes(c, premultiplied);
        if (!texels && premultiplied && c[3] == 0) return;  // nothing to add or mix
    } else {
        for (int c = 0; c < 4; ++c) plane(channels[0][c], channels[1][c], channels[2][c], cdx[c], cdy[c]);
    }
    // Along a row the sample moves by (tdux, tdvx) texels a pixel: under half a texel each way, most
    // neighbouring pixels share a cell.
    // A step within 1/4096 of a texel to the right (and none down) is taken as exactly one: across a
    // window 1920 pixels wide the samples move by less than half a texel.
    const bool unit = texels && std::abs(tdux - 1.0) < 1.0 / 4096 && std::abs(tdvx) * kFracOne < 1.0;
    const Walk walk = unit                                                     ? Walk::Unit
                      : texels && std::abs(tdux) < 0.5 && std::abs(tdvx) < 0.5 ? Walk::Magnified
                                                                               : Walk::Any;
    // A turned picture magnified over at least half as many pixels as it has texels is prepared once, if
    // it is not too large.
    bool ready = false;
    if (texels && walk == Walk::Magnified && filter == RasterFilter::Bilinear && blend != RasterBlend::Copy &&
        ToStep(tdvx) != 0) {
        const double pixels = std::min(static_cast<double>(area) / (2.0 * kSub * kSub),
                                       static_cast<double>(bottom - top) * (clip.right - clip.left));
        const double texelCount =
            static_cast<double>(texels->lastX + 1) * static_cast<double>(texels->lastY + 1);
        if (pixels * 2 >= texelCount && texelCount <= kMaxPreparedTexels) {
            texels = &prepared.Of(*texels);
            ready = true;
        }
    }
    const SpanFunction draw = PickSpan(texels != nullptr, filter, blend, tint, swap, false, walk, ready);
    const SpanFunction drawInside = PickSpan(texels != nullptr, filter, blend, tint, swap, true, walk, ready);
    const Texels noTexels{nullptr, 0, 0, 0};

    for (int row = top; row < bottom; ++row) {
        const int64_t py = int64_t{row} * kSub + kHalf;
        int64_t left = clip.left, right = int64_t{clip.right} - 1;
        for (const Edge& e : edges) {
            // a·(256·px + 128) + k ≥ threshold, solved for the whole pixel column px.
            const int64_t k = e.b * py + e.c;
            const int64_t need = e.threshold - k - e.a * kHalf;
            if (e.a == 0) {
                if (k < e.threshold) left = right + 1;
            } else if (e.a > 0) {
                left = std::max(left, -FloorDiv(-need, e.a * kSub));
            } else {
                right = std::min(right, FloorDiv(-need, -e.a * kSub));
            }
        }
        if (left > right) continue;
        const double cx = static_cast<double>(left) + 0.5 - x0, cy = static_cast<double>(row) + 0.5 - y0;
        Span span{};
        span.out =
            reinterpret_cast<uint32_t*>(target.pixels + static_cast<int64_t>(row) * target.pitch) + left;
        span.count = right - left + 1;
        if (texels) {
            span.tx = ToStep(tu0 + tdux * cx + tduy * cy);
            span.ty = ToStep(tv0 + tdvx * cx + tdvy * cy);
            span.dtx = unit ? int64_t{1} << kFracBits : ToStep(tdux);
            span.dty = unit ? 0 : ToStep(tdvx);
        }
        if (tint == Tint::Interpolated) {
            for (int c = 0; c < 4; ++c) {
                span.c[c] = ToStep(channels[0][c] + cdx[c] * cx + cdy[c] * cy);
                span.dc[c] = ToStep(cdx[c]);
            }
        }
        if (!texels) {
            draw(span, noTexels, uniform);
            continue;
        }
        // The samples move in a straight line: the pixels whose four texels all lie in the picture are
        // one run, drawn without clamping; only the pixels before and after it (a picture's border) clamp.
        const auto [first, end] = InsideRun(span, *texels);
        if (first >= end) {
            draw(span, *texels, uniform);
            continue;
        }
        if (first > 0) draw(Part(span, 0, first), *texels, uniform);
        drawInside(Part(span, first, end), *texels, uniform);
        if (end < span.count) draw(Part(span, end, span.count), *texels, uniform);
    }
}

// Red and blue exchanged in four 32-bit pixels.
__m128i SwapRedBlue4(__m128i q) {
    const __m128i rb = _mm_and_si128(q, _mm_set1_epi32(0x00FF00FF));
    const __m128i ag = _mm_and_si128(q, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
    return _mm_or_si128(ag, _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)));
}

template <RasterBlend kBlend, bool kTinted, bool kSwap>
[[gnu::always_inline]] inline void BlitPixel(uint32_t texel, uint32_t* out, Lanes factors) {
    constexpr bool premultiplied = kBlend != RasterBlend::Copy;
    if (premultiplied && texel < 0x01000000u) return;  // transparent: nothing changes
    Lanes p = Unpack(texel);
    if constexpr (premultiplied) p = Premultiply(p);
    if constexpr (kSwap) p = SwapRedBlue(p);
    if constexpr (kTinted) p = Scale(p, factors);
    Compose<kBlend>(p, out);
}

// Two texels blended as BlitPixel blends each: premultiplied, a transparent one comes out as nothing,
// which leaves its pixel as it was.
template <RasterBlend kBlend, bool kTinted, bool kSwap>
[[gnu::always_inline]] inline void BlitTwo(const uint32_t* in, uint32_t* out, Lanes factors) {
    static_assert(kBlend != RasterBlend::Copy);
    Lanes two = Premultiply(UnpackTwo(in[0], in[1]));
    if constexpr (kSwap) two = SwapRedBlueTwo(two);
    if constexpr (kTinted) two = Scale(two, _mm_unpacklo_epi64(factors, factors));
    ComposeTwo<kBlend>(two, out);
}

template <RasterBlend kBlend, bool kTinted, bool kSwap>
void BlitRow(const uint32_t* in, uint32_t* out, int64_t count, Lanes factors) {
    int64_t i = 0;
    if constexpr (kTinted && kBlend == RasterBlend::Copy) {
        // A tinted copy (a backdrop dimmed by the night) four at a time: each channel times its factor.
        const Lanes both = _mm_unpacklo_epi64(factors, factors);
        for (; i + 4 <= count; i += 4) {
            __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if constexpr (kSwap) q = SwapRedBlue4(q);
            const Lanes low = Scale(_mm_unpacklo_epi8(q, _mm_setzero_si128()), both);
            const Lanes high = Scale(_mm_unpackhi_epi8(q, _mm_setzero_si128()), both);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        }
    }
    if constexpr (!kTinted && kBlend != RasterBlend::Add) {
        // Four at a time where all four are opaque (or copied anyway) or, over, all transparent.
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 4 <= count; i += 4) {
            __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i alpha = _mm_and_si128(q, alphaMask);
            if (kBlend == RasterBlend::Copy ||
                _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
                if constexpr (kSwap) q = SwapRedBlue4(q);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), q);
            } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) != 0xFFFF) {
                if constexpr (kBlend != RasterBlend::Copy) {
                    BlitTwo<kBlend, kTinted, kSwap>(in + i, out + i, factors);
                    BlitTwo<kBlend, kTinted, kSwap>(in + i + 2, out + i + 2, factors);
                }
            }
        }
    }
    if constexpr (kBlend != RasterBlend::Copy)
        for (; i + 2 <= count; i += 2) BlitTwo<kBlend, kTinted, kSwap>(in + i, out + i, factors);
    for (; i < count; ++i) BlitPixel<kBlend, kTinted, kSwap>(in[i], out + i, factors);
}

// BlitRow for the blends four texels at a time in 256-bit registers, each half two texels as BlitTwo
// takes them: four opaque texels over are stored as they are, four transparent ones leave their pixels.
template <RasterBlend kBlend, bool kTinted, bool kSwap>
[[gnu::target("avx2")]] void BlitRowWide(const uint32_t* in, uint32_t* out, int64_t count, Lanes factors) {
    static_assert(kBlend != RasterBlend::Copy);
    const __m256i factorsFour = _mm256_broadcastq_epi64(factors);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i alpha = _mm_and_si128(q, alphaMask);
        if (!kTinted && kBlend == RasterBlend::Over &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            if constexpr (kSwap) q = SwapRedBlue4(q);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), q);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
        __m256i p = PremultiplyFour(_mm256_cvtepu8_epi16(q));
        if constexpr (kSwap) p = SwapRedBlueFour(p);
        if constexpr (kTinted) p = _mm256_srli_epi16(_mm256_mullo_epi16(p, factorsFour), 8);
        ComposeFour<kBlend>(p, out + i);
    }
    // The upper halves of the registers cleared before the two-pixel code, which would otherwise wait on
    // them at every instruction on some processors.
    _mm256_zeroupper();
    BlitRow<kBlend, kTinted, kSwap>(in + i, out + i, count - i, factors);
}

// BlitRow's tinted copy (a backdrop dimmed by the night) eight texels at a time in 256-bit registers: one
// byte shuffle widens four texels to 16-bit channels and, where the byte orders differ, exchanges red and
// blue; each channel is then scaled by its factor as Scale scales it, so the pixels are the same.
template <bool kSwap>
[[gnu::target("avx2")]] void TintRowWide(const uint32_t* in, uint32_t* out, int64_t count, Lanes factors) {
    const __m256i factorsFour = _mm256_broadcastq_epi64(factors);
    // Within each 128-bit half, its first two texels and then its last two, each channel's byte with a zero
    // byte above it.
    const __m256i early = kSwap ? _mm256_setr_epi8(2, -1, 1, -1, 0, -1, 3, -1, 6, -1, 5, -1, 4, -1, 7, -1,  //
                                                   2, -1, 1, -1, 0, -1, 3, -1, 6, -1, 5, -1, 4, -1, 7, -1)
                                : _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1,  //
                                                   0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1);
    const __m256i late = _mm256_add_epi8(early, _mm256_set1_epi16(8));
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i first =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(q, early), factorsFour), 8);
        const __m256i second =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(q, late), factorsFour), 8);
        // Packing puts the halves' texels back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(first, second));
    }
    // The upper halves of the registers cleared before the four-texel code, which would otherwise wait on
    // them at every instruction on some processors.
    _mm256_zeroupper();
    BlitRow<RasterBlend::Copy, true, kSwap>(in + i, out + i, count - i, factors);
}

// `count` texels from `in` into `out` in reverse order: out[i] = in[count - 1 - i].
void ReverseRow(const uint32_t* in, uint32_t* out, int64_t count) {
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + count - 4 - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi32(q, _MM_SHUFFLE(0, 1, 2, 3)));
    }
    for (; i < count; ++i) out[i] = in[count - 1 - i];
}

using BlitFunction = void (*)(const uint32_t*, uint32_t*, int64_t, Lanes);

template <RasterBlend kBlend>
BlitFunction PickBlitRow(bool tinted, bool swap) {
    if constexpr (kBlend == RasterBlend::Copy) {
        if (tinted && HasWideRegisters()) return swap ? &TintRowWide<true> : &TintRowWide<false>;
    } else {
        if (HasWideRegisters()) {
            if (tinted) return swap ? &BlitRowWide<kBlend, true, true> : &BlitRowWide<kBlend, true, false>;
            return swap ? &BlitRowWide<kBlend, false, true> : &BlitRowWide<kBlend, false, false>;
        }
    }
    if (tinted) return swap ? &BlitRow<kBlend, true, true> : &BlitRow<kBlend, true, false>;
    return swap ? &BlitRow<kBlend, false, true> : &BlitRow<kBlend, false, false>;
}

}  // namespace

std::shared_ptr<const RasterPreparedPictures::Picture> RasterPreparedPictures::Prepared(const uint8_t* pixels,
                                                                                        int64_t pitch,
                                                                                        int width, int height,
                                                                                        bool swap) {
    // One lock over finding and making: of two threads drawing halves of the same picture, the second
    // finds what the first made.
    std::lock_guard lock(mutex_);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        const Picture& picture = *it->picture;
        if (picture.width != width || picture.height != height || picture.swap != swap) continue;
        bool same = roundOpen_ && it->round == round_ && it->pixels == pixels && it->pitch == pitch;
        if (!same) {
            same = true;
            for (int y = 0; y < height && same; ++y)
                same = std::memcmp(pixels + y * pitch, picture.source.data() + static_cast<size_t>(y) * width,
                                   rowBytes) == 0;
        }
        if (!same) continue;
        it->pixels = pixels;
        it->pitch = pitch;
        it->round = round_;
        std::rotate(it, it + 1, kept_.end());  // the most recently used goes last
        return kept_.back().picture;
    }
    auto made = std::make_shared<Picture>();
    made->width = width;
    made->height = height;
    made->swap = swap;
    made->source.resize(static_cast<size_t>(width) * height);
    made->prepared.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + y * pitch);
        std::copy(in, in + width, made->source.data() + static_cast<size_t>(y) * width);
        PrepareRow(in, made->prepared.data() + static_cast<size_t>(y) * width, width, swap);
    }
    kept_.push_back({made, pixels, pitch, round_});
    if (kept_.size() > kMaxKept) kept_.erase(kept_.begin(), kept_.end() - kMaxKept);
    return made;
}

void RasterPreparedPictures::BeginRound() {
    std::lock_guard lock(mutex_);
    ++round_;
    roundOpen_ = true;
}

void RasterPreparedPictures::EndRound() {
    std::lock_guard lock(mutex_);
    roundOpen_ = false;
}

void RasterPreparedPictures::Clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

void SoftwareRasterizer::DrawTriangles(const RasterPixels& target, const RasterPixels* texture,
                                       std::span<const RasterVertex> vertices, RasterBlend blend,
                                       RasterFilter filter, RasterClip clip, RasterPreparedPictures* kept) {
    if (!target.pixels || target.width < 1 || target.height < 1) return;
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, target.width);
    clip.bottom = std::min(clip.bottom, target.height);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    std::optional<Texels> texels;
    if (texture) {
        if (!texture->pixels || texture->width < 1 || texture->height < 1 ||
            texture->width > kMaxTextureSide || texture->height > kMaxTextureSide)
            return;
        texels = Texels{texture->pixels, texture->pitch, texture->width - 1, texture->height - 1};
    }
    const bool swap = texture && texture->redLow != target.redLow;
    PreparedTexels prepared(swap, kept);
    for (size_t i = 0; i + 3 <= vertices.size(); i += 3)
        DrawTriangle(target, texels ? &*texels : nullptr, &vertices[i], blend, filter, clip, swap, prepared);
}

void SoftwareRasterizer::Blit(const RasterPixels& target, const RasterPixels& texture, RasterRect source,
                              int x, int y, RasterColor color, RasterBlend blend, RasterClip clip,
                              RasterMirror mirror) {
    if (!target.pixels || !texture.pixels || source.w < 1 || source.h < 1) return;
    // The source kept inside the texture; the destination loses the pixels of the texels cut off, at the
    // near end or, mirrored, at the far end.
    int64_t left = x, top = y, sx = source.x, sy = source.y, w = source.w, h = source.h;
    const auto keepInside = [](int64_t& start, int64_t& size, int64_t& place, int64_t limit, bool mirrored) {
        const int64_t before = std::max<int64_t>(0, -start),
                      after = std::max<int64_t>(0, start + size - limit);
        place += mirrored ? after : before;
        start += before;
        size -= before + after;
    };
    keepInside(sx, w, left, texture.width, mirror.x);
    keepInside(sy, h, top, texture.height, mirror.y);
    if (w < 1 || h < 1) return;
    const int64_t x0 = std::max<int64_t>({left, clip.left, 0}), y0 = std::max<int64_t>({top, clip.top, 0});
    const int64_t x1 = std::min<int64_t>({left + w, clip.right, target.width});
    const int64_t y1 = std::min<int64_t>({top + h, clip.bottom, target.height});
    if (x0 >= x1 || y0 >= y1) return;
    uint32_t channels[4];
    TargetChannels(color, target.redLow, channels);
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
    if (blend != RasterBlend::Copy && color.a == 0) return;
    const Lanes factors = TintFactors(channels, blend != RasterBlend::Copy);
    const bool swap = texture.redLow != target.redLow;
    const BlitFunction row = blend == RasterBlend::Copy   ? PickBlitRow<RasterBlend::Copy>(tinted, swap)
                             : blend == RasterBlend::Over ? PickBlitRow<RasterBlend::Over>(tinted, swap)
                                                          : PickBlitRow<RasterBlend::Add>(tinted, swap);
    // A mirrored row is read backwards into room kept by each drawing thread and blitted from there: the
    // same texels in the same order over the same pixels give the same pixels.
    thread_local std::vector<uint32_t> reversed;
    if (mirror.x && reversed.size() < static_cast<size_t>(x1 - x0))
        reversed.resize(static_cast<size_t>(x1 - x0));
    for (int64_t py = y0; py < y1; ++py) {
        const int64_t ty = mirror.y ? sy + (top + h - 1 - py) : sy + (py - top);
        const auto* texelRow = reinterpret_cast<const uint32_t*>(texture.pixels + ty * texture.pitch);
        auto* out = reinterpret_cast<uint32_t*>(target.pixels + py * target.pitch) + x0;
        if (!mirror.x) {
            row(texelRow + (sx + x0 - left), out, x1 - x0, factors);
            continue;
        }
        // Pixel px takes texel sx + (left + w - 1 - px): from x0 the texels run down from there.
        ReverseRow(texelRow + (sx + left + w - 1 - (x1 - 1)), reversed.data(), x1 - x0);
        row(reversed.data(), out, x1 - x0, factors);
    }
}

}  // namespace corvx
