// The small value types shared by drawing and layout code: vectors, rectangles, quads, colours and
// the vertex records handed to the render backend.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace corvx {

struct Vector {
    float X = 0;
    float Y = 0;

    bool operator==(const Vector&) const = default;
    // "Vector(x=1.5,y=-2)"
    std::string ToString() const;
};

// A vector held by reference, for code that shares one mutable point between owners.
struct VectorClass {
    Vector v;

    bool operator==(const VectorClass&) const = default;
    std::string ToString() const;
};

// Origin at the top-left; y grows downward.
struct Rectangle {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    bool operator==(const Rectangle&) const = default;
    std::string ToString() const;
};

// Four corners in triangle-strip order: top-left, top-right, bottom-left, bottom-right.
struct Quad2D {
    float tlX = 0, tlY = 0;
    float trX = 0, trY = 0;
    float blX = 0, blY = 0;
    float brX = 0, brY = 0;

    Quad2D() = default;
    Quad2D(float x, float y, float w, float h)
        : tlX(x), tlY(y), trX(x + w), trY(y), blX(x), blY(y + h), brX(x + w), brY(y + h) {}

    bool operator==(const Quad2D&) const = default;
    std::string ToString() const;
};

// The same four corners with depth; used for vertex positions.
struct Quad3D {
    float tlX = 0, tlY = 0, tlZ = 0;
    float trX = 0, trY = 0, trZ = 0;
    float blX = 0, blY = 0, blZ = 0;
    float brX = 0, brY = 0, brZ = 0;

    static Quad3D MakeQuad3D(float x, float y, float z, float w, float h);
    // Corners in the order tl, tr, bl, br, all at depth 0.
    static Quad3D MakeQuad3DEx(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                               float y3);

    bool operator==(const Quad3D&) const = default;
    std::string ToString() const;
};

// Packed 8-bit colour. As one 32-bit value R is the low byte and A the high byte.
struct Color {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    static const Color White;  // opaque white
    static const Color Black;  // opaque black

    constexpr uint32_t PackedValue() const {
        return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24;
    }

    bool operator==(const Color&) const = default;
    std::string ToString() const;
};

inline constexpr Color Color::White{255, 255, 255, 255};
inline constexpr Color Color::Black{0, 0, 0, 255};

// The engine's working colour, channels 0 to 1.
struct RGBAColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static RGBAColor MakeRGBA(float r, float g, float b, float a) { return {r, g, b, a}; }
    static bool RGBAEqual(const RGBAColor& c1, const RGBAColor& c2) { return c1 == c2; }
    // Each channel times 255, truncated toward zero and clamped to 0..255 (0.999 gives 254).
    Color ToColor() const;
    // White with this colour's alpha converted as in ToColor.
    Color ToWhiteAlphaColor() const;
    static RGBAColor FromRendererColor(Color c);

    bool operator==(const RGBAColor&) const = default;
    std::string ToString() const;
};

struct Vector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;

    bool operator==(const Vector3&) const = default;
    std::string ToString() const;
};

// Untextured vertex with its own colour.
struct VertexPositionColor {
    Vector3 position;
    Color color;

    bool operator==(const VertexPositionColor&) const = default;
    std::string ToString() const;
};

// Textured vertex with its own colour; also the baked form the backend batches.
struct VertexPositionColorTexture {
    Vector3 position;
    Color color;
    Vector textureCoordinate;

    bool operator==(const VertexPositionColorTexture&) const = default;
    std::string ToString() const;
};

// Textured vertex drawn in the renderer's current colour.
struct VertexPositionNormalTexture {
    Vector3 position;
    Vector3 normal;
    Vector textureCoordinate;

    bool operator==(const VertexPositionNormalTexture&) const = default;
    std::string ToString() const;
};

// Shortest text that reads back as the same float ("1.5", "-2", "1e+30").
std::string FormatFloat(float value);

// Test and log output.
std::ostream& operator<<(std::ostream& os, const Vector& v);
std::ostream& operator<<(std::ostream& os, const VectorClass& v);
std::ostream& operator<<(std::ostream& os, const Rectangle& r);
std::ostream& operator<<(std::ostream& os, const Quad2D& q);
std::ostream& operator<<(std::ostream& os, const Quad3D& q);
std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const RGBAColor& c);
std::ostream& operator<<(std::ostream& os, const Vector3& v);
std::ostream& operator<<(std::ostream& os, const VertexPositionColor& v);
std::ostream& operator<<(std::ostream& os, const VertexPositionColorTexture& v);
std::ostream& operator<<(std::ostream& os, const VertexPositionNormalTexture& v);

}  // namespace corvx
