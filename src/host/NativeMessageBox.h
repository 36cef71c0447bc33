// The native message box through SDL, behind an injectable presenter so that tests never show one and
// a run without a display never waits on one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvx {

class NativeMessageBox {
public:
    static constexpr uint32_t ErrorFlag = 0x10;      // SDL_MESSAGEBOX_ERROR
    static constexpr uint32_t DefaultKeysFlags = 3;  // return-key and escape-key default

    struct Button {
        int32_t Id = 0;
        std::string Text;
        uint32_t Flags = 0;
        bool operator==(const Button&) const = default;
        std::string ToString() const;
    };

    // Shows a box and blocks until it is answered; none when it could not be shown.
    class IPresenter {
    public:
        virtual ~IPresenter() = default;
        virtual std::optional<int32_t> Present(uint32_t flags, const std::string& title,
                                               const std::string& message,
                                               const std::vector<Button>& buttons) = 0;
    };

    // The pressed button's id, or `defaultId` when the box cannot be shown. The message is wrapped first.
    static int32_t Show(uint32_t flags, const std::string& title, const std::string& message,
                        int32_t defaultId, const std::vector<Button>& buttons);
    // Lines of at most 80 characters, broken at the last blank that fits; never between a surrogate pair.
    static std::string WrapMessage(const std::string& text);

    // The presenter used by Show; null restores SDL's box. Tests install their own.
    static void SetPresenter(std::shared_ptr<IPresenter> presenter);
    // SDL's box, shown only when the session has a display (DISPLAY or WAYLAND_DISPLAY set).
    static std::shared_ptr<IPresenter> SdlPresenter();
};

}  // namespace corvx
