// One trip of a candy through a bamboo tube or a teleport hat. Trips compare by identity: the lifecycle
// ends a transport only with the very trip that started it.
#pragma once

#include <memory>

#include "core/FrameworkTypes.h"
#include "game/MechanismLinks.h"

namespace corvx {

class CandyTransportSession : public FrameworkTypes {
public:
    static constexpr int BambooTubeKind = 0;
    static constexpr int SockKind = 1;

    CandyTransportSession(std::weak_ptr<CandyContext> candy, std::shared_ptr<ICandyTube> tube,
                          std::shared_ptr<ITeleportHat> sock, int kind, float exitSpeed)
        : Candy(std::move(candy)),
          Tube(std::move(tube)),
          Sock(std::move(sock)),
          Kind(kind),
          ExitSpeed(exitSpeed) {}

    // A trip through a teleport hat that leaves at `exitSpeed`.
    static std::shared_ptr<CandyTransportSession> ForSock(std::weak_ptr<CandyContext> candy,
                                                          std::shared_ptr<ITeleportHat> sock,
                                                          float exitSpeed) {
        return std::make_shared<CandyTransportSession>(std::move(candy), nullptr, std::move(sock), SockKind,
                                                       exitSpeed);
    }

    std::weak_ptr<CandyContext> Candy;   // the travelling candy; a trip never keeps it alive
    std::shared_ptr<ICandyTube> Tube;    // the bamboo tube, or none
    std::shared_ptr<ITeleportHat> Sock;  // the teleport hat, or none
    int Kind = BambooTubeKind;
    float ExitSpeed = 0;  // used for hats
};

}  // namespace corvx
