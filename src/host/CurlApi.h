// The curl functions the update check calls, bound when the first check runs (LazyLibrary): starting the
// game does not load curl and the libraries it brings.
#pragma once

#include <curl/curl.h>

namespace corvx {

struct CurlApi {
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The bound functions; the first call loads curl and throws std::runtime_error when it is missing (the
// check then fails like an unreachable server).
const CurlApi& Curl();

}  // namespace corvx
