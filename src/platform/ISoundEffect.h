// A decoded sound effect loaded by the audio backend; each play is a new instance of it.
#pragma once

#include <memory>

#include "platform/ISoundInstance.h"

namespace corvx {

class ISoundEffect {
public:
    virtual ~ISoundEffect() = default;

    // A new instance of the effect that has not started yet.
    virtual std::shared_ptr<ISoundInstance> CreateInstance() = 0;
    virtual void Dispose() = 0;
};

}  // namespace corvx
