// The barrier hit test.
#include "mechanisms/barriers/BarrierCollision.h"

#include "core/MathHelper.h"

namespace corvx {

namespace {

bool CrossesSquare(const BarrierSegment& segment, Vector centre, float radius) {
    return MathHelper::LineInRect(segment.first.X, segment.first.Y, segment.second.X, segment.second.Y,
                                  centre.X - radius, centre.Y - radius, 2 * radius, 2 * radius);
}

bool CrossesMove(const BarrierSegment& segment, Vector from, Vector to) {
    return MathHelper::LineInLine(from.X, from.Y, to.X, to.Y, segment.first.X, segment.first.Y,
                                  segment.second.X, segment.second.Y);
}

}  // namespace

bool BarrierCollision::Hits(bool sweep, const BarrierSegment& segment1, const BarrierSegment& segment2,
                            Vector position, Vector previous, float radius) {
    if (CrossesSquare(segment1, position, radius)) return true;
    if (CrossesSquare(segment2, position, radius)) return true;
    if (!sweep) return false;
    // A point that has not stepped yet has no previous position: it has made no move to sweep (a move
    // from the undefined marker far off the map would cross any bar on its way).
    if (previous.X == MathHelper::VectUndefined.X) return false;
    return CrossesMove(segment1, previous, position) || CrossesMove(segment2, previous, position);
}

}  // namespace corvx
