// The content store: turns a relative content path into the path of the file to read.
#pragma once

#include <string>
#include <string_view>

namespace corvx {

class IContentStore {
public:
    virtual ~IContentStore() = default;
    // The file to read for a content path relative to the content root. Raises std::invalid_argument
    // for a path the store refuses to serve.
    virtual std::string Resolve(std::string_view relativePath) const = 0;
};

}  // namespace corvx
