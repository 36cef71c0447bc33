// The bind-point offsets of the transporter items that do not ride on their position.
#include "mechanisms/transport/TransporterItem.h"

#include <numbers>

#include "core/MathHelper.h"

namespace corvx {

namespace {

Vector Turned(Vector offset, float rotationDegrees) {
    return MathHelper::VectRotate(offset, rotationDegrees * std::numbers::pi_v<float> / 180.0f);
}

}  // namespace

Vector TransporterBindOffsets::Sock(float scaleX, float scaleY, float rotationDegrees) {
    return Turned({-9.0f * scaleX, 75.0f * scaleY}, rotationDegrees);
}

Vector TransporterBindOffsets::SteamTube(float height, float scaleY, float rotationDegrees) {
    return Turned({0.0f, 0.45f * height * scaleY}, rotationDegrees);
}

Vector TransporterBindOffsets::Pump(float width, float scaleX, float rotationDegrees) {
    return Turned({0.01f * width * scaleX, 0.0f}, rotationDegrees);
}

}  // namespace corvx
