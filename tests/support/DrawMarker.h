// An element (or any element kind) whose Draw notes, in a log and as a "Marker" call in the recording
// backend, where in a frame it was drawn, with the drawing state at that moment.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/RecordingRenderBackend.h"
#include "visual/BaseElement.h"

namespace corvx::testing {

template <typename Base = BaseElement>
class MarkerOf : public Base {
public:
    MarkerOf(std::string label, RecordingRenderBackend* backend, std::vector<std::string>* log)
        : label(std::move(label)), backend(backend), log(log) {}
    void Draw() override {
        log->push_back(label);
        RenderCall call;
        call.name = "Marker";
        call.args = {label};
        call.blendingEnabled = backend->BlendingEnabled;
        call.modelView = backend->Matrices.ModelView;
        backend->calls.push_back(call);
    }
    std::string label;
    RecordingRenderBackend* backend;
    std::vector<std::string>* log;
};

}  // namespace corvx::testing
