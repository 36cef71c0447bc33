// The engine's numeric toolbox: the shared random generator, fast sine and cosine tables, 2D vector
// operations, angle and rectangle helpers, box and line intersection tests and a SHA-256 digest.
// Angles are in radians unless a name says degrees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ValueTypes.h"

namespace corvx {

class MathHelper {
public:
    // The number of distinct values Arc4random spans (2^32); a unit random number is the unsigned
    // 32-bit reading of Arc4random divided by this, in single precision.
    static constexpr int64_t ARC4RANDOM_SPAN = 4294967296LL;
    static constexpr Vector VectZero{0.0f, 0.0f};
    // Marks a vector that is not set; test a component against 2147483648.
    static constexpr Vector VectUndefined{2147483648.0f, 2147483648.0f};
    static constexpr int kTableSize = 1024;

    // ---- Random
    // Uniform over [-2147483648, 2147483647).
    static int Arc4random();
    // Uniform over [lo, hi] inclusive. lo = hi + 1 returns lo; a lower bound further above raises
    // std::out_of_range.
    static int RND_RANGE(int lo, int hi);
    // Deliberately returns whole numbers only: draws r in [lo*1000, hi*1000] and returns r / 1000 in
    // integer arithmetic, so for (2, 5) the values 2, 3, 4 are equally likely and 5 comes only from
    // r = 5000. Callers rely on this distribution.
    static float FLOAT_RND_RANGE(int lo, int hi);
    // In [-1, 1]; single-precision rounding lets it reach 1 at the top of the range.
    static float RND_MINUS1_1();

    // ---- Fast trigonometry: 1024 steps per turn, no interpolation.
    // Fills the tables once; later calls leave them unchanged.
    static void FmInit();
    static float FmSin(float x);
    static float FmCos(float x);
    static const std::array<float, kTableSize>& SinTable();
    static const std::array<float, kTableSize>& CosTable();

    // ---- Vectors (single precision)
    static Vector Vect(float x, float y) { return {x, y}; }
    static bool VectEqual(Vector a, Vector b) { return a.X == b.X && a.Y == b.Y; }
    static Vector VectAdd(Vector a, Vector b) { return {a.X + b.X, a.Y + b.Y}; }
    static Vector VectNeg(Vector v) { return {0.0f - v.X, 0.0f - v.Y}; }
    static Vector VectSub(Vector a, Vector b) { return {a.X - b.X, a.Y - b.Y}; }
    static Vector VectMult(Vector v, float s) { return {v.X * s, v.Y * s}; }
    static Vector VectDiv(Vector v, float s) { return {v.X / s, v.Y / s}; }
    static float VectDot(Vector a, Vector b) { return a.X * b.X + a.Y * b.Y; }
    static Vector VectPerp(Vector v) { return {-v.Y, v.X}; }
    static Vector VectRperp(Vector v) { return {v.Y, -v.X}; }
    // arctan(y / x), in -pi/2..pi/2.
    static float VectAngle(Vector v);
    // atan2(y, x), in -pi..pi.
    static float VectAngleNormalized(Vector v);
    static float VectLength(Vector v);
    // A zero vector gives non-finite components.
    static Vector VectNormalize(Vector v);
    static Vector VectForAngle(float a);
    static float VectDistance(Vector a, Vector b);
    static Vector VectRotate(Vector v, float a);
    static Vector VectRotateAround(Vector v, float a, float cx, float cy);

    // ---- Angles and rectangles
    // Zero counts as positive.
    static bool SameSign(float a, float b);
    // Left and top edges inside, right and bottom edges outside.
    static bool PointInRect(float x, float y, float rx, float ry, float w, float h);
    // The second rectangle clipped to the first, in the first one's coordinates; width or height come
    // out zero or negative (not clamped) when they do not meet.
    static Rectangle RectInRectIntersection(float x1, float y1, float w1, float h1, float x2, float y2,
                                            float w2, float h2);
    // Degrees into 0..360; 360 stays 360, -360 gives 0.
    static float AngleTo0_360(float degrees);
    // A number from outside (a level file, an option) made a whole number: truncated toward zero and
    // held to the int32 range, NaN giving 0. A plain cast of a float beyond that range is undefined.
    static int32_t TruncateToInt32(double value);

    // ---- Intersection tests
    // Corners of each box in order around it: top-left, top-right, bottom-right, bottom-left.
    // Touching counts as overlap.
    static bool ObbInOBB(Vector a0, Vector a1, Vector a2, Vector a3, Vector b0, Vector b1, Vector b2,
                         Vector b3);
    static bool Overlaps1Way(const std::array<Vector, 4>& corners, const std::array<Vector, 4>& other);
    // Outcode of (px, py) against the rectangle (x0, y0)-(x1, y1): 1 left, 2 right, 4 above, 8 below.
    static int Vcode(float x0, float y0, float x1, float y1, float px, float py);
    // Segment against rectangle; touching an edge counts as inside.
    static bool LineInRect(float x1, float y1, float x2, float y2, float rx, float ry, float w, float h);
    // Segment against segment; touching ends count as crossing. Deliberately, parallel segments count
    // as crossing whenever they are collinear, even when they do not overlap.
    static bool LineInLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

    // ---- Hash
    // SHA-256 of the text's UTF-16 code units, each written high byte first; 64 lower-case hex digits.
    // The text is UTF-8; invalid sequences count as U+FFFD.
    static std::string GetSHA256(std::string_view text);
};

}  // namespace corvx
