// The default content store: content paths resolved below one root folder on disk.
#pragma once

#include <string>
#include <string_view>

#include "content/IContentStore.h"

namespace corvx {

class FileContentStore : public IContentStore {
public:
    explicit FileContentStore(std::string root);

    // Both slash kinds become the platform separator and the path is joined to the root. Content paths
    // come from level and pack files, so an absolute path, a ".." component or a NUL character is
    // refused with std::invalid_argument: nothing outside the root is ever served.
    std::string Resolve(std::string_view relativePath) const override;

    const std::string& Root() const { return root_; }

private:
    std::string root_;  // absolute content root folder
};

}  // namespace corvx
