// Elements for the element-tree tests that write what happens to them into a shared journal, draw
// their rectangle as one coloured strip, and a timeline delegate that records its notices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Renderer.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx::testing {

using Journal = std::vector<std::string>;

class Probe : public BaseElement {
public:
    Probe(std::string label, std::shared_ptr<Journal> journal) : journal(std::move(journal)) {
        name = std::move(label);
    }

    static std::shared_ptr<Probe> Make(const std::string& label, const std::shared_ptr<Journal>& journal,
                                       int w = 10, int h = 10) {
        auto probe = std::make_shared<Probe>(label, journal);
        probe->width = w;
        probe->height = h;
        return probe;
    }

    // Shared by all probes of a tree, so the order of its entries is the order of events across
    // elements. With a null journal nothing is noted.
    std::shared_ptr<Journal> journal;
    // The answer to a touch that no child has taken.
    bool acceptsTouches = false;
    // Goes up on each run of Dispose(bool), so a repeated disposal can be seen.
    int disposals = 0;

    void Draw() override {
        PreDraw();
        Note("draw");
        // Read after PreDraw, which works out drawX and drawY for this frame.
        const float l = drawX, t = drawY, r = drawX + width, b = drawY + height;
        const VertexPositionColor strip[4] = {{{l, t, 0}, Color::White},
                                              {{r, t, 0}, Color::White},
                                              {{l, b, 0}, Color::White},
                                              {{r, b, 0}, Color::White}};
        // The vertices are plain white and untransformed; tint and transform are seen in the
        // colour and matrix recorded with the call.
        Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(strip), 4);
        PostDraw();
    }
    void Update(float delta) override {
        // Noted before the base class runs, so a parent's entry stands ahead of those its children
        // write.
        Note("update");
        BaseElement::Update(delta);
    }
    bool OnTouchDownXY(float tx, float ty) override {
        Note("touch");
        // The base class is asked first even when this probe accepts touches itself, so the
        // children get to see the touch either way.
        const bool childTook = BaseElement::OnTouchDownXY(tx, ty);
        return childTook || acceptsTouches;
    }
    bool HandleAction(const ActionData& data) override {
        Note("action " + data.actionName + " " + std::to_string(data.actionParam) + " " +
             std::to_string(data.actionSubParam));
        return BaseElement::HandleAction(data);
    }

protected:
    void Dispose(bool disposing) override {
        ++disposals;
        BaseElement::Dispose(disposing);
    }

private:
    // An entry is the event followed by the element's name, for example "draw root".
    void Note(const std::string& what) {
        if (journal) journal->push_back(what + " " + name);
    }
};

// Records "reached <index>" and "finished" notices, and "callback" when wired to onFinished.
class RecordingTimelineDelegate : public ITimelineDelegate {
public:
    Journal notices;
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int index) override {
        notices.push_back("reached " + std::to_string(index));
    }
    void TimelineFinished(Timeline*) override { notices.push_back("finished"); }
};

}  // namespace corvx::testing
