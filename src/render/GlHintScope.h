// SDL hints set for the length of one device set-up and put back afterwards, last set first.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvx {

class GlHintScope {
public:
    GlHintScope() = default;
    ~GlHintScope() { Dispose(); }
    GlHintScope(const GlHintScope&) = delete;
    GlHintScope& operator=(const GlHintScope&) = delete;

    // Remembers the hint's value and sets the new one. After Dispose a std::logic_error; an empty name a
    // std::invalid_argument naming "name"; a refusal "SDL would not set the hint '<name>': <reason>".
    void Set(const std::string& name, const std::string& value);
    // Once: puts every hint back to its earlier value (or resets it when it had none), last set first.
    void Dispose();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
    bool disposed_ = false;
};

}  // namespace corvx
