// Text forms and colour conversions of the shared value types.
#include "core/ValueTypes.h"

#include <charconv>
#include <ostream>

namespace corvx {

namespace {

// Gives the value types their text forms and converts colours between float channels and bytes.
// Types made of floats build their text with Fields, which prints each number through FormatFloat;
// the vertex types nest the texts of their parts, and the stream operators forward to ToString.
// ChannelToByte limits the range before its cast, because casting a float that does not fit the
// byte is undefined, and it truncates: 0.5 scales to 127.5 and gives 127.
uint8_t ChannelToByte(float channel) {
    float scaled = channel * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // also NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(scaled);
}

// The comma goes in front of each field but the first, so x = 1 and y = 2.5 give "x=1,y=2.5".
std::string Fields(std::initializer_list<std::pair<const char*, float>> fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) text += ',';
        text += name;
        text += '=';
        text += FormatFloat(value);
    }
    return text;
}

}  // namespace

// std::to_chars writes the shortest text that reads back as the same float, whatever the locale:
// 0.1f gives "0.1" and 1.0f gives "1". It adds no terminating zero, so the string is cut at
// result.ptr, and 32 characters are enough for any float.
std::string FormatFloat(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Vector::ToString() const {
    return "Vector(" + Fields({{"x", X}, {"y", Y}}) + ")";
}

std::string VectorClass::ToString() const {
    return "VectorClass(" + v.ToString() + ")";
}

std::string Rectangle::ToString() const {
    return "Rectangle(" + Fields({{"x", x}, {"y", y}, {"w", w}, {"h", h}}) + ")";
}

std::string Quad2D::ToString() const {
    return "Quad2D(" +
           Fields({{"tlX", tlX},
                   {"tlY", tlY},
                   {"trX", trX},
                   {"trY", trY},
                   {"blX", blX},
                   {"blY", blY},
                   {"brX", brX},
                   {"brY", brY}}) +
           ")";
}

// The corners go row by row, not round the outline: x = 10, y = 20, w = 30, h = 40 gives (10, 20),
// (40, 20), (10, 60), (40, 60), all at the same z.
Quad3D Quad3D::MakeQuad3D(float x, float y, float z, float w, float h) {
    return {x, y, z, x + w, y, z, x, y + h, z, x + w, y + h, z};
}

// Takes the corners in the same row by row order and sets each z to 0; points listed round the
// outline would have the last two swapped.
Quad3D Quad3D::MakeQuad3DEx(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    return {x0, y0, 0, x1, y1, 0, x2, y2, 0, x3, y3, 0};
}

std::string Quad3D::ToString() const {
    return "Quad3D(" +
           Fields({{"tlX", tlX},
                   {"tlY", tlY},
                   {"tlZ", tlZ},
                   {"trX", trX},
                   {"trY", trY},
                   {"trZ", trZ},
                   {"blX", blX},
                   {"blY", blY},
                   {"blZ", blZ},
                   {"brX", brX},
                   {"brY", brY},
                   {"brZ", brZ}}) +
           ")";
}

std::string Color::ToString() const {
    return "Color(" + std::to_string(R) + "," + std::to_string(G) + "," + std::to_string(B) + "," +
           std::to_string(A) + ")";
}

Color RGBAColor::ToColor() const {
    return {ChannelToByte(r), ChannelToByte(g), ChannelToByte(b), ChannelToByte(a)};
}

// Ignores r, g and b: an alpha of 0.5 gives (255, 255, 255, 127).
Color RGBAColor::ToWhiteAlphaColor() const {
    return {255, 255, 255, ChannelToByte(a)};
}

RGBAColor RGBAColor::FromRendererColor(Color c) {
    // The float divisor matters: dividing whole numbers would turn each channel below 255 into 0.
    return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f};
}

std::string RGBAColor::ToString() const {
    return "RGBAColor(" + Fields({{"r", r}, {"g", g}, {"b", b}, {"a", a}}) + ")";
}

// Carries no type name, so a vertex text starts like "VertexPositionColor((x=1,y=2,z=0),".
std::string Vector3::ToString() const {
    return "(" + Fields({{"x", X}, {"y", Y}, {"z", Z}}) + ")";
}

std::string VertexPositionColor::ToString() const {
    return "VertexPositionColor(" + position.ToString() + "," + color.ToString() + ")";
}

std::string VertexPositionColorTexture::ToString() const {
    return "VertexPositionColorTexture(" + position.ToString() + "," + color.ToString() + "," +
           textureCoordinate.ToString() + ")";
}

std::string VertexPositionNormalTexture::ToString() const {
    return "VertexPositionNormalTexture(" + position.ToString() + "," + normal.ToString() + "," +
           textureCoordinate.ToString() + ")";
}

// The text is finished before it reaches the stream, so the stream's precision does not affect the
// numbers, while a set width applies to the text as a whole.
std::ostream& operator<<(std::ostream& os, const Vector& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const VectorClass& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
    return os << r.ToString();
}
std::ostream& operator<<(std::ostream& os, const Quad2D& q) {
    return os << q.ToString();
}
std::ostream& operator<<(std::ostream& os, const Quad3D& q) {
    return os << q.ToString();
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << c.ToString();
}
std::ostream& operator<<(std::ostream& os, const RGBAColor& c) {
    return os << c.ToString();
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const VertexPositionColor& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const VertexPositionColorTexture& v) {
    return os << v.ToString();
}
std::ostream& operator<<(std::ostream& os, const VertexPositionNormalTexture& v) {
    return os << v.ToString();
}

}  // namespace corvx
