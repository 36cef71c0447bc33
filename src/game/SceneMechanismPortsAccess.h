// The ports in use: the given ones, or the stateless defaults.
#pragma once

#include "game/SceneMechanismPorts.h"

namespace corvx::ScenePorts {

inline ISceneEffects& Effects(const SceneMechanismPorts& ports) {
    static ISceneEffects defaults;  // stateless
    return ports.effects ? *ports.effects : defaults;
}

inline ISceneMechanisms& Mechanisms(const SceneMechanismPorts& ports) {
    static ISceneMechanisms defaults;  // stateless
    return ports.mechanisms ? *ports.mechanisms : defaults;
}

}  // namespace corvx::ScenePorts
