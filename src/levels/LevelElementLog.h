// Log lines about one element of a level file: every such line starts with the file, the element's name
// and where it stands, so that a level designer finds the element the line is about.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/Log.h"
#include "levels/LevelAttributes.h"

namespace corvx {

class LevelElementLog {
public:
    // The lines of one element of the file `level`, in `category`.
    LevelElementLog(std::string_view category, std::string level, const pugi::xml_node& element)
        : category_(category), level_(std::move(level)), element_(element) {}

    // Writes `event` with the file, the element's name, its "x" and "y" and then `values`.
    template <typename... Values>
    void Write(const LogEvent& event, const Values&... values) const {
        Write(category_, event, level_, element_, values...);
    }
    // Writes `event` for an attribute read as another value: its name, its text and the value used.
    void Clamped(const LogEvent& event, const char* attribute, float used) const {
        Write(event, attribute, Given(element_, attribute), used);
    }

    template <typename... Values>
    static void Write(std::string_view category, const LogEvent& event, std::string_view level,
                      const pugi::xml_node& element, const Values&... values) {
        Log::Write(*Log::For(category), event, EscapeForLog(level), element.name(),
                   LevelAttributes::CoordinateUnreported(element, "x"),
                   LevelAttributes::CoordinateUnreported(element, "y"), values...);
    }
    // Writes as Write does and answers the line's message (a refusal the player is shown too).
    template <typename... Values>
    static std::string WriteAndTell(std::string_view category, const LogEvent& event, std::string_view level,
                                    const pugi::xml_node& element, const Values&... values) {
        return Log::WriteAndTell(*Log::For(category), event, EscapeForLog(level), element.name(),
                                 LevelAttributes::CoordinateUnreported(element, "x"),
                                 LevelAttributes::CoordinateUnreported(element, "y"), values...);
    }
    // The attribute's text as the file gives it, escaped for a log line; "" when it is missing.
    static std::string Given(const pugi::xml_node& element, const char* name) {
        const pugi::xml_attribute given = element.attribute(name);
        return EscapeForLog(given ? given.value() : "");
    }

private:
    std::string_view category_;
    std::string level_;
    pugi::xml_node element_;
};

}  // namespace corvx
