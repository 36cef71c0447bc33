// A one-element level XML document for tests, e.g. LevelElementXml(R"(path="10,0" moveSpeed="5")").
#pragma once

#include <pugixml.hpp>
#include <string>

namespace corvx::testing {

class LevelElementXml {
public:
    explicit LevelElementXml(const std::string& attributes) {
        doc_.load_string(("<star " + attributes + "/>").c_str());
    }
    pugi::xml_node node() const { return doc_.child("star"); }

private:
    pugi::xml_document doc_;
};

}  // namespace corvx::testing
