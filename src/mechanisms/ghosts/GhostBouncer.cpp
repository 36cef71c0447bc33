// The ghost's bouncer: its clouds, its fades and its drawing.
#include "mechanisms/ghosts/GhostBouncer.h"

#include "graphics/Renderer.h"
#include "mechanisms/ghosts/GhostClouds.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

bool GhostBouncer::InitWithPosXYWidthAndAngle(int size, float posX, float posY, float angleDegrees,
                                              const std::shared_ptr<Texture2D>& bouncerTexture,
                                              const std::shared_ptr<Texture2D>& ghostTexture) {
    if (!Bouncer::InitWithPosXYWidthAndAngle(size, posX, posY, angleDegrees, bouncerTexture)) return false;
    // The clouds keep their places whatever the bar's angle: its turn is not passed on to them.
    passTransformationsToChildren = false;
    const auto table = GhostClouds::BouncerClouds(angleDegrees);
    clouds = GhostClouds::AddTo(*this, ghostTexture, table);
    // The rear two are drawn by hand, before the bar.
    for (size_t k = 0; k < clouds.size() && k < 2; ++k) clouds[k]->visible = false;
    return true;
}

void GhostBouncer::PlayTimeline(int id) {
    if (currentTimelineId == FadeOutTimeline && currentTimeline) return;
    if (id != FadeOutTimeline && currentTimelineId == FadeInTimeline && currentTimeline &&
        currentTimeline->state != Timeline::STOPPED)
        color = RGBAColor{1, 1, 1, 1};
    Bouncer::PlayTimeline(id);
}

void GhostBouncer::Draw() {
    if (clouds.size() == 4) {
        CalculateTopLeft();
        for (const size_t k : {size_t{1}, size_t{0}}) {
            clouds[k]->visible = true;
            Renderer::SetColor(color.ToColor());
            clouds[k]->Draw();
            clouds[k]->visible = false;
        }
        Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    }
    Image::Draw();
}

void GhostBouncer::Dispose(bool disposing) {
    if (disposing) clouds.clear();
    Bouncer::Dispose(disposing);
}

}  // namespace corvx
