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
    // As Write, for the last save before the process ends: also while another program holds the
    // folder's lock (ISystemEnvironment::ReplaceFileEvenIfLocked).
    virtual void WriteEvenIfLocked(const std::string& fileName, const std::string& text) {
        Write(fileName, text);
    }
    // Names, without folder, of the files in the folder that match "qvrsave_slot*.json".
    virtual std::vector<std::string> EnumerateBoxSlots() const = 0;
};

}  // namespace corvx
