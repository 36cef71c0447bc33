// A shared library opened the first time one of its functions is needed, not when the game starts: the
// libraries of the cut-scenes (FFmpeg) and of the update check (curl) bring a hundred more with them, and
// loading them all would hold up every start, and the OpenGL probe's, for pictures most runs never play.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvx {

class LazyLibrary {
public:
    // `names`: the file names tried in order (the first that opens is kept).
    explicit LazyLibrary(std::vector<std::string> names);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `symbol`, opening the library first when needed; throws std::runtime_error naming
    // the library or the symbol when either cannot be found. Safe from any thread.
    void* Symbol(const char* symbol);

    // Fills `slot` with `symbol`'s address typed as the slot is.
    template <class Function>
    void Bind(Function& slot, const char* symbol) {
        slot = reinterpret_cast<Function>(Symbol(symbol));
    }

    // Lets go of the library (the system unmaps it once nothing else uses it); the next Symbol opens it
    // again. Every address it gave is invalid from here on: the caller makes sure none is still in use.
    void Close();
    bool IsOpen() const;

private:
    std::vector<std::string> names_;
    mutable std::mutex lock_;
    bool tried_ = false;  // opening was tried since the last Close (a failure is not retried)
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace corvx
