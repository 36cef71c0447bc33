// Random helpers, fast trigonometry tables, vector and intersection maths and the SHA-256 digest.
#include "core/MathHelper.h"

#include <openssl/evp.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/SharedRandom.h"

namespace corvx {

namespace {

// Provides the shared random generator with its range helpers, table-driven sine and cosine, plane
// geometry tests, and a SHA-256 text digest. The random helpers all draw from
// SharedRandom::Generator. The sine and cosine tables are filled on first use and then serve the
// vector rotations. The geometry functions depend only on their arguments.
struct TrigTables {
    std::array<float, MathHelper::kTableSize> sin{};
    std::array<float, MathHelper::kTableSize> cos{};
    bool ready = false;
};

TrigTables& Tables() {
    static TrigTables tables;
    return tables;
}

// Uniform over [lo, hi] in 64-bit arithmetic so that hi = INT_MAX cannot overflow hi + 1.
int64_t DrawInclusive(int64_t lo, int64_t hi) {
    if (lo > hi + 1) throw std::out_of_range("RND_RANGE: the lower bound is above the upper bound");
    // Bounds reversed by exactly one step give the lower bound: 5 and 4 return 5, while 6 and 4
    // throw. The distribution itself requires lo <= hi.
    if (lo == hi + 1) return lo;
    return std::uniform_int_distribution<int64_t>(lo, hi)(SharedRandom::Generator());
}

int TableIndex(float x) {
    // One turn is 1024 steps, so a quarter turn of 1.5707964 gives index 256.
    float scaled = x * 1024.0f / 6.2831855f;
    // Out-of-range and NaN angles read entry 0, as an unchecked integer conversion would give.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // The mask wraps whole turns and brings negative angles to a valid index; it needs a table
    // size that is a power of two.
    return static_cast<int>(scaled) & (MathHelper::kTableSize - 1);
}

}  // namespace

std::mt19937& SharedRandom::Generator() {
    // Seeded once, on the first draw; later calls continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int MathHelper::Arc4random() {
    // Both bounds are inclusive, so INT_MAX itself is never returned.
    return std::uniform_int_distribution<int>(INT_MIN, INT_MAX - 1)(SharedRandom::Generator());
}

int MathHelper::RND_RANGE(int lo, int hi) {
    return static_cast<int>(DrawInclusive(lo, hi));
}

float MathHelper::FLOAT_RND_RANGE(int lo, int hi) {
    // Widening before the multiplication keeps large bounds from overflowing int. Any reversed
    // pair throws here: 5 and 4 become 5000 and 4000, more than one step apart.
    int64_t r = DrawInclusive(int64_t(lo) * 1000, int64_t(hi) * 1000);
    return static_cast<float>(r / 1000);
}

float MathHelper::RND_MINUS1_1() {
    // Reading the signed draw as unsigned makes it non-negative before it is scaled.
    auto bits = static_cast<uint32_t>(Arc4random());
    return static_cast<float>(bits) / static_cast<float>(ARC4RANDOM_SPAN) * 2.0f - 1.0f;
}

void MathHelper::FmInit() {
    TrigTables& tables = Tables();
    // Repeated calls cost only this test, so the table accessors can call FmInit every time.
    if (tables.ready) return;
    for (int i = 0; i < kTableSize; ++i) {
        // Entry i holds the angle of i/1024 of a turn, the same step that TableIndex uses to find
        // it.
        float angle = static_cast<float>(2 * i) * 3.1415927f * (1.0f / 1024.0f);
        tables.sin[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
        tables.cos[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
    }
    tables.ready = true;
}

float MathHelper::FmSin(float x) {
    if (!Tables().ready) FmInit();
    return Tables().sin[TableIndex(x)];
}

float MathHelper::FmCos(float x) {
    if (!Tables().ready) FmInit();
    return Tables().cos[TableIndex(x)];
}

const std::array<float, MathHelper::kTableSize>& MathHelper::SinTable() {
    FmInit();
    return Tables().sin;
}

const std::array<float, MathHelper::kTableSize>& MathHelper::CosTable() {
    FmInit();
    return Tables().cos;
}

float MathHelper::VectAngle(Vector v) {
    // The quotient loses the quadrant: (1, 1) and (-1, -1) both give a quarter of pi.
    // VectAngleNormalized keeps them apart.
    return std::atan(v.Y / v.X);
}

float MathHelper::VectAngleNormalized(Vector v) {
    return std::atan2(v.Y, v.X);
}

float MathHelper::VectLength(Vector v) {
    return std::sqrt(VectDot(v, v));
}

Vector MathHelper::VectNormalize(Vector v) {
    // The vector must not have zero length, since its length is the divisor.
    return VectMult(v, 1.0f / VectLength(v));
}

Vector MathHelper::VectForAngle(float a) {
    return {FmCos(a), FmSin(a)};
}

float MathHelper::VectDistance(Vector a, Vector b) {
    return VectLength(VectSub(a, b));
}

Vector MathHelper::VectRotate(Vector v, float a) {
    // The angle is in radians and is rounded toward zero to a table step, so very small rotations
    // leave the vector unchanged.
    float c = FmCos(a);
    float s = FmSin(a);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

Vector MathHelper::VectRotateAround(Vector v, float a, float cx, float cy) {
    return VectAdd(VectRotate({v.X - cx, v.Y - cy}, a), {cx, cy});
}

bool MathHelper::SameSign(float a, float b) {
    // Zero counts as positive, so 0 and 5 match while 0 and -5 do not.
    return (a >= 0) == (b >= 0);
}

bool MathHelper::PointInRect(float x, float y, float rx, float ry, float w, float h) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on the shared edge of two adjoining rectangles is in only one.
    return x >= rx && x < rx + w && y >= ry && y < ry + h;
}

Rectangle MathHelper::RectInRectIntersection(float x1, float y1, float w1, float h1, float x2, float y2,
                                             float w2, float h2) {
    // The result is relative to the first rectangle's corner, not in the callers' coordinates.
    float ox = x2 - x1;
    float oy = y2 - y1;
    float w = w2;
    float h = h2;
    // A part sticking out to the left is cut from the width: an offset of -3 with width 5 leaves
    // offset 0 and width 2.
    if (ox < 0) {
        w = w2 + ox;
        ox = 0;
    }
    // Rectangles that do not overlap give a zero or negative size: offset 12 in a width of 10
    // gives -2. Callers have to test for that.
    if (ox + w > w1) w = w1 - ox;
    if (oy < 0) {
        h = h2 + oy;
        oy = 0;
    }
    if (oy + h > h1) h = h1 - oy;
    return {ox, oy, w, h};
}

float MathHelper::AngleTo0_360(float degrees) {
    float d = degrees;
    // NaN and infinities come back as they are.
    if (!std::isfinite(d)) return d;
    // Far out, subtracting 360 in single precision stops changing the value; reduce those first.
    if (std::fabs(d) > 360.0f * 4096.0f) d = std::fmod(d, 360.0f);
    while (std::fabs(d) > 360.0f) d += d > 0 ? -360.0f : 360.0f;
    // The magnitude is at most 360 by now, so one addition is enough: -90 becomes 270. Exactly 360
    // stays 360, while -360 becomes 0.
    if (d < 0) d += 360.0f;
    return d;
}

bool MathHelper::ObbInOBB(Vector a0, Vector a1, Vector a2, Vector a3, Vector b0, Vector b1, Vector b2,
                          Vector b3) {
    std::array<Vector, 4> a{a0, a1, a2, a3};
    std::array<Vector, 4> b{b0, b1, b2, b3};
    // Each call tries only the two edge directions of its first box, so both orders are needed to
    // find every separating axis.
    return Overlaps1Way(a, b) && Overlaps1Way(b, a);
}

bool MathHelper::Overlaps1Way(const std::array<Vector, 4>& corners, const std::array<Vector, 4>& other) {
    // Each axis is scaled by its own squared length so that `corners` spans exactly [origin, origin + 1].
    std::array<Vector, 2> axes{VectSub(corners[1], corners[0]), VectSub(corners[3], corners[0])};
    // An edge of (4, 0) becomes (0.25, 0), so a point 4 units along it projects to 1. Corners 1
    // and 3 must be the neighbours of corner 0.
    for (Vector& axis : axes) axis = VectDiv(axis, VectDot(axis, axis));
    for (const Vector& axis : axes) {
        float origin = VectDot(corners[0], axis);
        float tMin = VectDot(other[0], axis);
        float tMax = tMin;
        for (int j = 1; j < 4; ++j) {
            float t = VectDot(other[j], axis);
            if (t < tMin)
                tMin = t;
            else if (t > tMax)
                tMax = t;
        }
        // One axis with a gap proves the boxes apart. The comparisons are strict, so boxes that
        // just touch count as overlapping.
        if (tMin > origin + 1 || tMax < origin) return false;
    }
    return true;
}

int MathHelper::Vcode(float x0, float y0, float x1, float y1, float px, float py) {
    // One bit for each side the point lies beyond; a point on an edge gets none, so 0 means inside
    // or on the border.
    int code = 0;
    if (px < x0) code |= 1;
    if (px > x1) code |= 2;
    if (py < y0) code |= 4;
    if (py > y1) code |= 8;
    return code;
}

bool MathHelper::LineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float w, float h) {
    const float left = rx, right = rx + w, top = ry, bottom = ry + h;
    const float dx = x1 - x2, dy = y1 - y2;  // slopes always come from the given endpoints
    float px = x1, py = y1, qx = x2, qy = y2;
    int cP = Vcode(left, top, right, bottom, px, py);
    int cQ = Vcode(left, top, right, bottom, qx, qy);
    // Each endpoint is clipped at most twice in exact arithmetic; the bound only guards against
    // rounding that would keep a clipped point just outside.
    for (int iteration = 0; iteration < 16; ++iteration) {
        if ((cP | cQ) == 0) return true;
        // Both ends lie beyond the same side, so the line cannot reach the rectangle. This also
        // protects the divisions below: a vertical line outside left or right has equal x at both
        // ends and is rejected here before dx = 0 can divide.
        if ((cP & cQ) != 0) return false;
        bool moveP = cP != 0;
        float& x = moveP ? px : qx;
        float& y = moveP ? py : qy;
        int& code = moveP ? cP : cQ;
        if (code & 1) {
            y = y + dy * (left - x) / dx;
            x = left;
        } else if (code & 2) {
            y = y + dy * (right - x) / dx;
            x = right;
        }
        if (code & 4) {
            x = x + dx * (top - y) / dy;
            y = top;
        } else if (code & 8) {
            x = x + dx * (bottom - y) / dy;
            y = bottom;
        }
        // The second correction relies on the old code and can push the point out again. With the
        // rectangle 0, 0, 10, 10, a line from (-10, -1) to (10, 19) first moves to (0, 9), then to
        // (-9, 0); the fresh code sends it back to (0, 9), which is inside.
        code = Vcode(left, top, right, bottom, x, y);
    }
    return false;
}

bool MathHelper::LineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    Vector d1{x2 - x1, y2 - y1};
    Vector d2{x4 - x3, y4 - y3};
    Vector m{(x3 + x4) - (x1 + x2), (y3 + y4) - (y1 + y2)};  // twice the offset between the midpoints
    // u / den and v / den are twice the distance of the crossing point from each segment's
    // midpoint, in segment lengths. A magnitude of at most 1 therefore means within the segment,
    // and shared end points count as crossing.
    float den = d1.Y * d2.X - d2.Y * d1.X;
    float u = d2.X * m.Y - d2.Y * m.X;
    float v = d1.X * m.Y - d1.Y * m.X;
    // With den = 0 this holds only when u = v = 0: collinear segments count as crossing on purpose.
    return std::fabs(u) <= std::fabs(den) && std::fabs(v) <= std::fabs(den);
}

namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; malformed input yields U+FFFD and one byte.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves just the payload bits of the lead byte, 0x0F for three bytes. E2 82 AC then
    // builds up 0x2, 0x82 and 0x20AC.
    char32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses values that a shorter sequence could hold, such as E0 80 80, and surrogates, which
    // GetSHA256 must produce only in pairs.
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

// SHA-256 from OpenSSL's built-in provider, fetched in a library context of the game's own: what the
// system's OpenSSL configuration asks of the shared one (providers that are missing, or only FIPS ones)
// has no say in the hash saved with the scores. A failed configuration made every start fail.
const EVP_MD* Sha256() {
    static const struct Digest {
        // The context has to be declared before md, because members are initialised in order and
        // the fetch uses it. If either step fails, md is null and GetSHA256 throws.
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        EVP_MD* md = context ? EVP_MD_fetch(context, "SHA256", nullptr) : nullptr;
        ~Digest() {
            // The digest is released before the context it was fetched from.
            EVP_MD_free(md);
            OSSL_LIB_CTX_free(context);
        }
    } digest;
    return digest.md;
}

}  // namespace

std::string MathHelper::GetSHA256(std::string_view text) {
    std::vector<unsigned char> bytes;
    // Two bytes for each input byte is the upper bound: ASCII doubles, and longer sequences need
    // no more than that.
    bytes.reserve(text.size() * 2);
    auto putUnit = [&](char32_t unit) {
        // The hash covers UTF-16 units with the high byte first, so "A" is hashed as 00 41.
        // Changing this order or the encoding changes every digest.
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    };
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            cp -= 0x10000;
            putUnit(0xD800 + (cp >> 10));
            putUnit(0xDC00 + (cp & 0x3FF));
        } else {
            putUnit(cp);
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const EVP_MD* sha256 = Sha256();
    if (!sha256 || EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, sha256, nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digestLength * 2);
    for (unsigned int k = 0; k < digestLength; ++k) {
        hex += kHex[digest[k] >> 4];
        hex += kHex[digest[k] & 0x0F];
    }
    return hex;
}

int32_t MathHelper::TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    // Limits are checked before the cast, which is undefined for values out of range: 3e9 gives
    // 2147483647. Values in between lose their fraction, so -1.9 gives -1.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace corvx
