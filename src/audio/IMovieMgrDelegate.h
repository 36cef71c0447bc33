// The listener that the movie manager tells when a movie has finished.
#pragma once

#include <string>

namespace corvx {

class IMovieMgrDelegate {
public:
    virtual ~IMovieMgrDelegate() = default;
    virtual void MoviePlaybackFinished(const std::string& url) = 0;
};

}  // namespace corvx
