// dlopen on first use, kept open until closed.
#include "host/posix/LazyLibrary.h"

#include <dlfcn.h>

namespace corvx {

// Symbol opens the first name that loads and looks up addresses in it, all under one mutex; the
// outcome, success or failure, stands until Close resets it.
LazyLibrary::LazyLibrary(std::vector<std::string> names) : names_(std::move(names)) {}

void* LazyLibrary::Symbol(const char* symbol) {
    std::lock_guard guard(lock_);
    if (!tried_) {
        tried_ = true;
        for (const std::string& name : names_) {
            handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle_) break;
            const char* reason = ::dlerror();
            // Each failure overwrites the one before, so when no name opens, the exception below
            // carries the reason for the last name tried.
            error_ = reason ? reason : name + " could not be opened";
        }
    }
    if (!handle_) throw std::runtime_error("A library the game needs is missing: " + error_);
    void* address = ::dlsym(handle_, symbol);
    if (!address) throw std::runtime_error("The library " + names_.front() + " lacks " + symbol + ".");
    return address;
}

void LazyLibrary::Close() {
    std::lock_guard guard(lock_);
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    tried_ = false;
    error_.clear();
}

bool LazyLibrary::IsOpen() const {
    std::lock_guard guard(lock_);
    return handle_ != nullptr;
}

}  // namespace corvx
