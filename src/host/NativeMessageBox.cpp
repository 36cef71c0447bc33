// SDL_ShowMessageBox with wrapped text, and the presenter slot.
#include "host/NativeMessageBox.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace corvx {

namespace {

class SdlBoxPresenter final : public NativeMessageBox::IPresenter {
public:
    std::optional<int32_t> Present(uint32_t flags, const std::string& title, const std::string& message,
                                   const std::vector<NativeMessageBox::Button>& buttons) override {
        // Without a display SDL would fail or, with some drivers, wait; either way nobody can answer.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!(x11 && *x11) && !(wayland && *wayland)) return std::nullopt;
        std::vector<SDL_MessageBoxButtonData> entries;
        for (const auto& button : buttons) entries.push_back({button.Flags, button.Id, button.Text.c_str()});
        SDL_MessageBoxData data{};
        data.flags = flags;
        data.window = nullptr;
        data.title = title.c_str();
        data.message = message.c_str();
        data.numbuttons = static_cast<int>(entries.size());
        data.buttons = entries.data();
        data.colorScheme = nullptr;
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return std::nullopt;
        return pressed;
    }
};

std::mutex presenterLock;
std::shared_ptr<NativeMessageBox::IPresenter>& Installed() {
    static std::shared_ptr<NativeMessageBox::IPresenter> installed;
    return installed;
}

}  // namespace

std::string NativeMessageBox::Button::ToString() const {
    return "Button { Id = " + std::to_string(Id) + ", Text = " + Text + ", Flags = " + std::to_string(Flags) +
           " }";
}

std::shared_ptr<NativeMessageBox::IPresenter> NativeMessageBox::SdlPresenter() {
    return std::make_shared<SdlBoxPresenter>();
}

void NativeMessageBox::SetPresenter(std::shared_ptr<IPresenter> presenter) {
    std::lock_guard guard(presenterLock);
    Installed() = std::move(presenter);
}

int32_t NativeMessageBox::Show(uint32_t flags, const std::string& title, const std::string& message,
                               int32_t defaultId, const std::vector<Button>& buttons) {
    std::shared_ptr<IPresenter> presenter;
    {
        std::lock_guard guard(presenterLock);
        presenter = Installed();
    }
    if (!presenter) presenter = SdlPresenter();
    const std::optional<int32_t> pressed = presenter->Present(flags, title, WrapMessage(message), buttons);
    return pressed.value_or(defaultId);
}

namespace {

// Longer than any label this game writes, short enough that prose with a colon is not taken for one.
constexpr size_t MaxLabelColumns = 40;

}  // namespace

std::string NativeMessageBox::WrapMessage(const std::string& text) {
    // Columns count UTF-16 units, as the box's text measure did where the rule comes from: a code point
    // above U+FFFF takes two, and a break never falls between them.
    struct Unit {
        size_t byteStart;
        bool highSurrogate;
    };
    std::string normalized;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            normalized.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalized.push_back(text[i]);
        }
    }
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= normalized.size()) {
        size_t lineEnd = normalized.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = normalized.size();
        const std::string line = normalized.substr(lineStart, lineEnd - lineStart);
        std::vector<Unit> units;
        for (size_t i = 0; i < line.size();) {
            const unsigned char lead = static_cast<unsigned char>(line[i]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            units.push_back({i, length == 4});
            if (length == 4) units.push_back({i, false});
            i += length;
        }
        auto bytesOf = [&](size_t from, size_t to) {  // units [from, to)
            const size_t start = from < units.size() ? units[from].byteStart : line.size();
            const size_t end = to < units.size() ? units[to].byteStart : line.size();
            return line.substr(start, end - start);
        };
        // A short label that opens a line ("Content folder: ") stays with the start of its value: no
        // blank up to the one after its colon is a break, however long the value (a path) is.
        size_t labelBlank = 0;
        for (size_t i = 0; i + 1 < units.size() && i < MaxLabelColumns; ++i) {
            if (line[units[i].byteStart] == ':' && line[units[i + 1].byteStart] == ' ') {
                labelBlank = i + 1;
                break;
            }
        }
        size_t at = 0;
        while (units.size() - at >= 81) {
            size_t blank = std::string::npos;
            for (size_t k = 80; k >= 1; --k) {
                const Unit& unit = units[at + k];
                if (at + k <= labelBlank) break;
                if (!unit.highSurrogate && line[unit.byteStart] == ' ' &&
                    (at + k == 0 || units[at + k - 1].byteStart != unit.byteStart)) {
                    blank = k;
                    break;
                }
            }
            if (blank != std::string::npos) {
                out += bytesOf(at, at + blank) + "\n";
                at += blank + 1;
            } else {
                const size_t piece = units[at + 79].highSurrogate ? 79 : 80;
                out += bytesOf(at, at + piece) + "\n";
                at += piece;
            }
        }
        out += bytesOf(at, units.size()) + "\n";
        lineStart = lineEnd + 1;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace corvx
