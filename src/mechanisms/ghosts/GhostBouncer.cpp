// The ghost's bouncer: its clouds, its fades and its drawing.
#include "mechanisms/ghosts/GhostBouncer.h"

#include "graphics/Renderer.h"
#include "mechanisms/ghosts/GhostClouds.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

GhostBouncerLook::GhostBouncerLook(std::shared_ptr<Texture2D> ghostTexture, float angleDegrees)
    : ghostPictures(std::move(ghostTexture)), angle(angleDegrees) {}

void GhostBouncerLook::Dress(BaseElement& bar) {
    // The clouds keep their places whatever the bar's angle: its turn is not passed on to them.
    bar.passTransformationsToChildren = false;
    const auto table = GhostClouds::BouncerClouds(angle);
    clouds = GhostClouds::AddTo(bar, ghostPictures, table);
    // The rear two are drawn by hand, before the bar.
    for (size_t k = 0; k < clouds.size() && k < 2; ++k) clouds[k]->visible = false;
}

bool GhostBouncerLook::MayPlayTimeline(BaseElement& bar, int id) {
    if (bar.currentTimelineId == FadeOutTimeline && bar.currentTimeline) return false;
    if (id != FadeOutTimeline && bar.currentTimelineId == FadeInTimeline && bar.currentTimeline &&
        bar.currentTimeline->state != Timeline::STOPPED)
        bar.color = RGBAColor{1, 1, 1, 1};
    return true;
}

void GhostBouncerLook::DrawBehind(BaseElement& bar) {
    if (clouds.size() != 4) return;
    bar.CalculateTopLeft();
    for (const size_t k : {size_t{1}, size_t{0}}) {
        clouds[k]->visible = true;
        Renderer::SetColor(bar.color.ToColor());
        clouds[k]->Draw();
        clouds[k]->visible = false;
    }
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
}

GhostBouncer::GhostBouncer(std::shared_ptr<IFormBouncer> formBouncer,
                           std::shared_ptr<GhostBouncerLook> formLook)
    : bouncer(std::move(formBouncer)), look(std::move(formLook)) {}

}  // namespace corvx
