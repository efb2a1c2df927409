#pragma once
// libcurl's global state, set up once before the first handle of any thread.
#include <curl/curl.h>

namespace korvel::net {

inline void curlGlobalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace korvel::net
