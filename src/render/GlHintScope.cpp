// Setting and restoring SDL hints.
#include "render/GlHintScope.h"

#include <SDL.h>

#include <stdexcept>

namespace corvx {

// Set stacks each hint's earlier value and Dispose unwinds the stack, so a hint set twice still
// ends at its first value.
void GlHintScope::Set(const std::string& name, const std::string& value) {
    if (disposed_) throw std::logic_error("The hint scope is already disposed.");
    if (name.empty()) throw std::invalid_argument("name");
    const char* current = SDL_GetHint(name.c_str());
    // Copied before SDL_SetHint, which may free the string `current` points to.
    std::optional<std::string> earlier = current ? std::optional<std::string>(current) : std::nullopt;
    if (!SDL_SetHint(name.c_str(), value.c_str()))
        throw std::runtime_error("SDL would not set the hint '" + name + "': " + SDL_GetError());
    // Recorded only after SDL accepted the value, so a refused hint is not touched by Dispose.
    previous_.emplace_back(name, std::move(earlier));
}

void GlHintScope::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
        if (it->second)
            SDL_SetHint(it->first.c_str(), it->second->c_str());
        else
            SDL_ResetHint(it->first.c_str());
    }
    previous_.clear();
}

}  // namespace corvx
