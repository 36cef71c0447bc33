// A candy body's view.
#include "game/CandyBody.h"

#include "game/CandyContext.h"
#include "visual/BaseElement.h"

namespace corvx {

CandyBody::CandyBody(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual, int role)
    : Point(std::move(point)), Visual(std::move(visual)), Role(role) {}

CandyView CandyBody::ToView() const {
    return CandyView{Point ? Point->pos : Vector{}, Owner ? Owner->Capabilities : nullptr};
}

}  // namespace corvx
