// A content folder in a fresh temporary directory, installed as the process-wide content store for the
// lifetime of the object (the previous store is put back afterwards).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace corvx {
class IAssetPlatform;
class IContentStore;
class ResourceMgr;
}  // namespace corvx

namespace corvx::testing {

class TempContentFolder {
public:
    TempContentFolder();
    ~TempContentFolder();
    TempContentFolder(const TempContentFolder&) = delete;
    TempContentFolder& operator=(const TempContentFolder&) = delete;

    // The content root, a folder named "content" inside the temporary directory.
    const std::filesystem::path& Root() const { return root_; }
    // The temporary directory that holds the content root.
    const std::filesystem::path& Outside() const { return base_; }
    // Writes a file below the content root, creating its folders.
    void Write(std::string_view relativePath, std::string_view bytes) const;
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
    std::shared_ptr<IContentStore> previous_;
};

// A content folder whose pictures a fresh resource manager loads through the headless asset platform,
// from ServeResources() (called once the files are written) until the object ends; the previous
// manager and platform come back then.
class TempResourceFolder : public TempContentFolder {
public:
    TempResourceFolder() = default;
    ~TempResourceFolder();

    void ServeResources();

private:
    std::shared_ptr<ResourceMgr> previousManager_;
    std::shared_ptr<IAssetPlatform> previousPlatform_;
    bool serving_ = false;
};

}  // namespace corvx::testing
