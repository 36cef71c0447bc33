// The system pointer as the core drives it: its visibility and the release of every held pointer.
#pragma once

namespace corvx {

class ICursorService {
public:
    virtual ~ICursorService() = default;
    // True shows the system pointer, false hides it.
    virtual void Visible(bool visible) = 0;
    // Releases every pointer still held (each reported as a released touch far outside the screen)
    // and forgets the pressed keys and buttons, so that a press cannot act on the next screen.
    virtual void ResetInput() = 0;
};

}  // namespace corvx
