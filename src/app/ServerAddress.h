#pragma once

#include <string>

// Where the promotion server lives. Every request to it is built from promoBase(), so changing
// servers is a command-line option or an environment variable, never a code change.
class ServerAddress {
public:
    // setPromoBase's value, else $GLIMMER_PROMO_URL, else "http://127.0.0.1:8765"; no trailing "/".
    static std::string promoBase();
    // An empty url forgets the value set before.
    static void setPromoBase(const std::string& url);
    // promoBase() followed by `path` (which starts with "/").
    static std::string promoUrl(const std::string& path);
};
