// Binding the curl functions from the library of the version the game was built against.
#include "host/CurlApi.h"

#include <mutex>
#include <optional>

#include "host/posix/LazyLibrary.h"

namespace corvx {

// Hands out one process-wide table of curl functions, looked up by name in the first library that
// can be loaded and kept for later calls. The mutex makes simultaneous first callers wait for a
// single binding.
const CurlApi& Curl() {
    static std::mutex lock;
    static LazyLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4"});
    static std::optional<CurlApi> bound;
    std::lock_guard guard(lock);
    if (!bound) {
        // Filled as a local and stored once complete: if a Bind throws, `bound` stays empty and
        // the next call starts over.
        CurlApi api{};
        library.Bind(api.easy_cleanup, "curl_easy_cleanup");
        library.Bind(api.easy_getinfo, "curl_easy_getinfo");
        library.Bind(api.easy_init, "curl_easy_init");
        library.Bind(api.easy_perform, "curl_easy_perform");
        library.Bind(api.easy_setopt, "curl_easy_setopt");
        library.Bind(api.easy_strerror, "curl_easy_strerror");
        library.Bind(api.global_init, "curl_global_init");
        library.Bind(api.slist_append, "curl_slist_append");
        library.Bind(api.slist_free_all, "curl_slist_free_all");
        bound = api;
    }
    return *bound;
}

}  // namespace corvx
