// Where the preference files live: the folder they are read from, and writing and listing them.
#pragma once

#include <string>
#include <vector>

namespace corvx {

class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;
    // The folder that holds the files; the loader reads them from here.
    virtual std::string Directory() const = 0;
    // Replaces the file `fileName` (a plain name, no folder) with `text`. Throws on failure.
    virtual void Write(const std::string& fileName, const std::string& text) = 0;
    // Names, without folder, of the files in the folder that match "qvrsave_slot*.json".
    virtual std::vector<std::string> EnumerateBoxSlots() const = 0;
};

}  // namespace corvx
